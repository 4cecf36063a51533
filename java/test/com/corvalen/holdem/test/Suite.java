package com.corvalen.holdem.test;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Objects;
import java.util.stream.Stream;

import com.corvalen.holdem.HoldemGame;

/** A small test runner: named cases, each failure reported, a closing count, exit status 1 on failure. */
final class Suite {
    interface Case {
        void run() throws Exception;
    }

    private final List<String> names = new ArrayList<>();
    private final List<Case> cases = new ArrayList<>();
    final Path dataRoot;

    Suite(String[] args) throws IOException {
        dataRoot = Paths.get(args.length > 0 ? args[0] : "holdem-test-data").toAbsolutePath();
        deleteTree(dataRoot);
        Files.createDirectories(dataRoot);
    }

    void add(String name, Case c) {
        names.add(name);
        cases.add(c);
    }

    /** A fresh data folder for one case. */
    String dataDir(String name) {
        return dataRoot.resolve(name).toString();
    }

    void runAndExit() {
        int passed = 0;
        int failed = 0;
        for (int i = 0; i < cases.size(); i++) {
            try {
                cases.get(i).run();
                passed++;
                System.out.println("PASS " + names.get(i));
            } catch (Throwable t) {
                failed++;
                System.out.println("FAIL " + names.get(i) + ": " + t);
                t.printStackTrace(System.out);
            } finally {
                if (HoldemGame.isRunning()) HoldemGame.stop();
            }
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    static void check(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            throw new AssertionError(what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    static <T extends Throwable> void throwsOf(Class<T> type, Case c, String what) {
        try {
            c.run();
        } catch (Throwable t) {
            if (type.isInstance(t)) return;
            throw new AssertionError(what + ": threw " + t + " instead of " + type.getSimpleName());
        }
        throw new AssertionError(what + ": did not throw " + type.getSimpleName());
    }

    /** Where `line` is in the log lines, checked to be there. */
    static int indexOf(List<String> log, String line) {
        int at = log.indexOf(line);
        if (at < 0) throw new AssertionError("log has no line <" + line + ">; log: " + log);
        return at;
    }

    static List<String> takeLog() {
        return new ArrayList<>(Arrays.asList(HoldemGame.takeLog()));
    }

    static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }
}
