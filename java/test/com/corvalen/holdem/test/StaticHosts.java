package com.corvalen.holdem.test;

/** Host classes that get the start-up wrong, each in one way. */
final class StaticHosts {
    private StaticHosts() {}

    static final class Throwing {
        public static Object getmForVeltoActitviy() {
            throw new IllegalStateException("no activity");
        }
    }

    static final class ReturnsNull {
        public static Object getmForVeltoActitviy() {
            return null;
        }
    }

    static final class Missing {}

    static final class NotStatic {
        public Object getmForVeltoActitviy() {
            return this;
        }
    }

    static final class ReturnsPrimitive {
        public static int getmForVeltoActitviy() {
            return 1;
        }
    }

    /** Not public, with its own return type: found all the same. */
    static final class Private {
        private static Private getmForVeltoActitviy() {
            return new Private();
        }
    }

    static final class NoDefaultConstructor {
        NoDefaultConstructor(int unused) {}
    }

    static final class ThrowingConstructor {
        public ThrowingConstructor() {
            throw new IllegalStateException("constructor failure");
        }
    }
}
