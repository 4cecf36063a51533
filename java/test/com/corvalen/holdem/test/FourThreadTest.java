package com.corvalen.holdem.test;

import static com.corvalen.holdem.test.Suite.check;
import static com.corvalen.holdem.test.Suite.equal;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicBoolean;

import com.corvalen.holdem.HoldemGame;
import com.corvalen.holdem.HostActivity;

/**
 * Four Java threads send messages at once while the test thread keeps the game running:
 * every message arrives, on the game's main thread, in each sender's own order. The probe
 * scene echoes each message back to the host activity as it is delivered.
 */
public final class FourThreadTest {
    private static final int THREADS = 4;
    private static final int EACH = 1000;

    public static void main(String[] args) throws Exception {
        Suite suite = new Suite(args);
        suite.add("messages from four threads arrive in each thread's order", () -> run(suite));
        suite.runAndExit();
    }

    private static void run(Suite suite) throws Exception {
        HostActivity host = new HostActivity();
        host.onCreate();
        HoldemGame.start(suite.dataDir("four"));
        HoldemGame.advance(1.0 / 60);

        CountDownLatch go = new CountDownLatch(1);
        AtomicBoolean sending = new AtomicBoolean(true);
        List<Thread> senders = new ArrayList<>();
        for (int t = 0; t < THREADS; t++) {
            final int id = t;
            Thread sender = new Thread(() -> {
                try {
                    go.await();
                } catch (InterruptedException e) {
                    return;
                }
                for (int i = 0; i < EACH; i++) HoldemGame.sendMessage("Probe", "echo", id + ":" + i);
            }, "sender-" + t);
            senders.add(sender);
            sender.start();
        }
        go.countDown();
        Thread watcher = new Thread(() -> {
            for (Thread s : senders) {
                try {
                    s.join();
                } catch (InterruptedException e) {
                    return;
                }
            }
            sending.set(false);
        });
        watcher.start();
        int frames = 0;
        while (sending.get()) {
            HoldemGame.advance(1.0 / 60);  // frames run while the senders send
            frames++;
        }
        watcher.join();
        HoldemGame.advance(1.0 / 60);  // what came after the last of those frames
        HoldemGame.stop();
        host.onDestroy();

        Map<String, Integer> next = new HashMap<>();
        int echoes = 0;
        for (HostActivity.Call c : host.calls()) {
            if (!c.method.equals("sendDebugLogEvent")) continue;
            echoes++;
            equal(HoldemGame.GAME_THREAD, c.thread, "thread of " + c.argument);
            String[] parts = c.argument.split(":");
            int expected = next.getOrDefault(parts[0], 0);
            equal(expected, Integer.parseInt(parts[1]), "order of sender " + parts[0]);
            next.put(parts[0], expected + 1);
        }
        equal(THREADS * EACH, echoes, "messages delivered");
        for (int t = 0; t < THREADS; t++) equal(EACH, next.get(Integer.toString(t)), "messages of sender " + t);
        check(frames > 0, "frames ran while the senders sent");
        System.out.println("frames while sending: " + frames);
    }
}
