package com.corvalen.holdem;

/**
 * The Hold'em game embedded in a Java host.
 *
 * <p>The game runs on a thread of its own, its main thread, named {@value #GAME_THREAD}:
 * every frame, every press, every call into the host activity and every delivery of a host
 * message happens there. {@link #sendMessage} may be called from any thread at any time
 * (also from inside a host call); the message is queued and delivered on the main thread at
 * the start of the next frame, in arrival order. {@link #start}, {@link #advance},
 * {@link #press} and {@link #stop} hand their work to the main thread and wait for it; they
 * must not be called from inside a host call (they throw {@link IllegalStateException}).
 *
 * <p>Frame time is the host's to give: the game moves only by the frames {@link #advance}
 * runs, 60 to a second of game time, as fast as the machine allows. The wall clock (the chip
 * wallet's recovery, the daily missions) is the system's.
 *
 * <p>One game per process. The native library is {@code holdem_jni} unless the system
 * property {@code holdem.library} names another.
 */
public final class HoldemGame {
    /** The name of the game's main thread, as a host call sees it. */
    public static final String GAME_THREAD = "holdem-main";
    /** The scene object that takes the host's messages. */
    public static final String RECEIVER = "VeltoFunctionCaller";

    static {
        System.loadLibrary(System.getProperty("holdem.library", "holdem_jni"));
    }

    private HoldemGame() {}

    /**
     * Builds the game, headless, keeping its settings in {@code dataDir} (created when
     * missing). No frame has run yet: the first {@link #advance} starts the scene, which
     * asks the host for its activity object.
     */
    public static void start(String dataDir) {
        nativeStart(requireText(dataDir, "dataDir"), false, 0);
    }

    /** As {@link #start(String)}, with the game's random source seeded for a repeatable run. */
    public static void start(String dataDir, long seed) {
        nativeStart(requireText(dataDir, "dataDir"), true, seed);
    }

    /** The longest step {@link #advance} takes, in seconds. */
    public static final double MAX_ADVANCE_SECONDS = 3600;

    /**
     * Runs frames until {@code seconds} more of game time have passed: the real time since
     * the last call, from the display's frame clock. One call runs at most two minutes of
     * frames (the rest is dropped, as a game that fell behind drops it) and gives way to a
     * {@link #stop} from another thread.
     *
     * @throws IllegalArgumentException for a negative or non-finite number, or one above
     *     {@value #MAX_ADVANCE_SECONDS} (nanoseconds or milliseconds passed as seconds)
     */
    public static void advance(double seconds) {
        if (!(seconds >= 0) || seconds > MAX_ADVANCE_SECONDS) {
            throw new IllegalArgumentException(advanceRefusal(seconds));
        }
        nativeAdvance(seconds);
    }

    static String advanceRefusal(double seconds) {
        return "advance takes the seconds of game time since the last frame, from 0 to " + MAX_ADVANCE_SECONDS
                + ", not " + seconds + (seconds > MAX_ADVANCE_SECONDS ? " (milliseconds or nanoseconds?)" : "");
    }

    /**
     * Presses a control between two frames, as a tap would: by its name ("playButton") or a
     * path of names from a root. False when no such active control exists.
     */
    public static boolean press(String control) {
        return nativePress(requireText(control, "control"));
    }

    /**
     * Queues a host message for a scene object's method with one string (null is sent as
     * the empty string). Any thread, any time; messages sent while no game runs wait for the
     * next start, messages not delivered when the game stops are dropped.
     */
    public static void sendMessage(String objectName, String methodName, String argument) {
        nativeSendMessage(requireText(objectName, "objectName"), requireText(methodName, "methodName"),
                argument == null ? "" : argument);
    }

    /** Sends a message to the game's receiver, {@value #RECEIVER}. */
    public static void sendMessage(String methodName, String argument) {
        sendMessage(RECEIVER, methodName, argument);
    }

    /** The platform log lines written since the last call (the latest 10000 at most). */
    public static String[] takeLog() {
        return nativeTakeLog();
    }

    /** Ends the game: saves its settings and destroys the scene. Does nothing when none runs. */
    public static void stop() {
        nativeStop();
    }

    public static boolean isRunning() {
        return nativeIsRunning();
    }

    /** True on the game's main thread, that is inside a host call. */
    public static boolean isGameThread() {
        return nativeIsGameThread();
    }

    private static String requireText(String value, String what) {
        if (value == null) throw new NullPointerException(what);
        return value;
    }

    private static native void nativeStart(String dataDir, boolean hasSeed, long seed);
    private static native void nativeAdvance(double seconds);
    private static native boolean nativePress(String control);
    private static native void nativeSendMessage(String objectName, String methodName, String argument);
    private static native String[] nativeTakeLog();
    private static native void nativeStop();
    private static native boolean nativeIsRunning();
    private static native boolean nativeIsGameThread();
}
