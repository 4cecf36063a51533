package com.corvalen.holdem.test;

import static com.corvalen.holdem.test.Suite.check;

import java.nio.ByteBuffer;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;

import com.corvalen.holdem.HoldemGame;
import com.corvalen.holdem.HostActivity;

/**
 * Everything a host does, from five threads at once, through the shipped library: frames
 * (the display's thread, the surface changing size), touches (the UI thread), sound (the
 * audio thread), messages (a network thread) and the lifecycle (pause, resume). Then a
 * stop while seated and a second game in the same process. Run under ThreadSanitizer by
 * the tsan preset; here any exception a thread was not promised fails the test.
 */
public final class ScreenThreadsTest {
    public static void main(String[] args) throws Exception {
        Suite suite = new Suite(args);
        suite.add("frames, touches, sound, messages and lifecycle at once", () -> {
            HoldemGame.openAudio(44100);
            for (int round = 0; round < 2; round++) together(suite, round);
        });
        suite.runAndExit();
    }

    interface Work {
        void step(Random random) throws Exception;
    }

    private static void together(Suite suite, int round) throws Exception {
        HostActivity host = new HostActivity();
        host.onCreate();
        HoldemGame.start(suite.dataDir("threads" + round), 11 + round);
        HoldemGame.setSurfaceSize(270, 480);
        AtomicBoolean done = new AtomicBoolean();
        AtomicReference<Throwable> failure = new AtomicReference<>();
        AtomicInteger frames = new AtomicInteger();
        int[] small = new int[270 * 480];
        ByteBuffer wide = ByteBuffer.allocateDirect(360 * 4 * 480);
        List<Thread> threads = new ArrayList<>();
        Work[] work = {
            r -> {  // display: a frame each time, the surface turning now and then
                HoldemGame.advance(1.0 / 60);
                if (r.nextInt(50) == 0) HoldemGame.drawFrame(wide, 360, 480, 360 * 4);
                else HoldemGame.drawFrame(small, 270, 480);
                frames.incrementAndGet();
            },
            r -> {  // UI thread: fingers on the Play button and anywhere
                float x = r.nextInt(10) < 7 ? 135 : r.nextFloat() * 400 - 50;
                float y = r.nextInt(10) < 7 ? 345 : r.nextFloat() * 600 - 50;
                HoldemGame.touch(HoldemGame.TOUCH_DOWN, r.nextInt(3), x, y);
                HoldemGame.touch(HoldemGame.TOUCH_MOVE, 0, x + 3, y);
                HoldemGame.touch(r.nextInt(10) == 0 ? HoldemGame.TOUCH_CANCEL : HoldemGame.TOUCH_UP, 0, x, y);
                Thread.sleep(2);
            },
            r -> {  // audio thread
                short[] buffer = new short[2 * 256];
                HoldemGame.readAudio(buffer);
                Thread.sleep(1);
            },
            r -> {  // network thread
                HoldemGame.sendMessage("setGems", Integer.toString(r.nextInt(1000)));
                HoldemGame.takeLog();
                Thread.sleep(1);
            },
            r -> {  // the activity's lifecycle
                HoldemGame.pause();
                Thread.sleep(5);
                HoldemGame.resume();
                Thread.sleep(20);
            },
        };
        for (int i = 0; i < work.length; i++) {
            final Work w = work[i];
            final Random random = new Random(i);
            Thread t = new Thread(() -> {
                try {
                    while (!done.get()) w.step(random);
                } catch (Throwable e) {
                    failure.compareAndSet(null, e);
                }
            }, "host-" + i);
            threads.add(t);
            t.start();
        }
        while (frames.get() < 300 && failure.get() == null) Thread.sleep(10);
        done.set(true);
        for (Thread t : threads) t.join();
        if (failure.get() != null) throw new AssertionError("a host thread failed", failure.get());
        host.awaitIdle();

        // Stop while seated (Play was touched often enough), with the audio thread still reading.
        AtomicBoolean stopped = new AtomicBoolean();
        Thread audio = new Thread(() -> {
            short[] buffer = new short[512];
            while (!stopped.get()) HoldemGame.readAudio(buffer);
        }, "host-audio");
        audio.start();
        HoldemGame.stop();
        stopped.set(true);
        audio.join();
        host.onDestroy();
        check(!HoldemGame.isRunning(), "stopped");
    }
}
