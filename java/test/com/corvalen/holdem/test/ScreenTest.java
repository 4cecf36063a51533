package com.corvalen.holdem.test;

import static com.corvalen.holdem.test.Suite.check;
import static com.corvalen.holdem.test.Suite.equal;
import static com.corvalen.holdem.test.Suite.throwsOf;

import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.ByteBuffer;

import javax.imageio.ImageIO;

import com.corvalen.holdem.HoldemGame;
import com.corvalen.holdem.HostActivity;

/**
 * The shipped library as a host's screen: frames drawn into the host's memory match the
 * desktop front-end's offscreen screenshots of the same moments (same seed, same touches,
 * tests/platform/jni/screen.script), a hand is played by touches alone, a touch is heard,
 * nothing is heard while the host is paused and the sound comes back after, and every call
 * refuses what it cannot take.
 */
public final class ScreenTest {
    private static final int W = 540;
    private static final int H = 960;
    private static final double FRAME = 1.0 / 60;
    private static final int RATE = 48000;
    // Where the game draws its controls on a 540x960 surface (their centres).
    private static final float[] PLAY = {270, 691};
    private static final float[] CALL_OR_CHECK = {270, 821};

    private static String shots;
    private static final int[] frame = new int[W * H];

    public static void main(String[] args) throws Exception {
        Suite suite = new Suite(args);
        shots = System.getProperty("holdem.shots");
        if (Boolean.getBoolean("holdem.resumeSound")) {
            suite.add("sound comes back after resume", () -> resumeSound(suite));
        } else {
            suite.add("frames match the desktop and a hand plays by touches", () -> play(suite));
            suite.add("sound: a touch heard, nothing while paused", () -> sound(suite));
            suite.add("what the screen calls refuse", () -> refusals(suite));
        }
        suite.runAndExit();
    }

    private static HostActivity host;

    private static void start(Suite suite, String name) throws Exception {
        if (host != null) host.onDestroy();
        host = new HostActivity();
        host.onCreate();
        HoldemGame.openAudio(RATE);
        HoldemGame.startRepeatable(suite.dataDir(name), 7);
        HoldemGame.setSurfaceSize(W, H);
        // The host's answers to the start-up arrive with the second frame, as the
        // emulator's do on the desktop.
        HoldemGame.advance(FRAME);
        HoldemGame.drawFrame(frame, W, H);
        host.awaitIdle();
    }

    /** Frames at the display's refresh, each drawn, as a host does it. */
    private static void run(double seconds) throws Exception {
        for (long i = Math.round(seconds / FRAME); i > 0; i--) {
            HoldemGame.advance(FRAME);
            HoldemGame.drawFrame(frame, W, H);
        }
        host.awaitIdle();
    }

    private static void tap(float[] at) {
        HoldemGame.touch(HoldemGame.TOUCH_DOWN, 0, at[0], at[1]);
        HoldemGame.touch(HoldemGame.TOUCH_UP, 0, at[0], at[1]);
    }

    private static void sameAsDesktop(String shot) throws Exception {
        BufferedImage desktop = ImageIO.read(new File(shots, shot));
        check(desktop != null, "the desktop's " + shot);
        equal(W, desktop.getWidth(), shot + " width");
        int differ = 0;
        int first = -1;
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                if (desktop.getRGB(x, y) != frame[y * W + x]) {
                    if (differ++ == 0) first = y * W + x;
                }
            }
        }
        if (differ > 0) {
            ImageIO.write(image(frame), "png", new File(shots, "embedded_" + shot));
            throw new AssertionError(shot + ": " + differ + " pixels differ, the first at (" + first % W + ", "
                    + first / W + "); the embedded frame is in embedded_" + shot);
        }
    }

    private static BufferedImage image(int[] argb) {
        BufferedImage out = new BufferedImage(W, H, BufferedImage.TYPE_INT_ARGB);
        out.setRGB(0, 0, W, H, argb, 0, W);
        return out;
    }

    private static void play(Suite suite) throws Exception {
        start(suite, "play");
        run(2 - FRAME);
        sameAsDesktop("lobby.png");
        tap(PLAY);
        run(4.5);  // a second's tick of the tickets' countdown away, as the host's answer comes a frame late
        sameAsDesktop("preflop.png");
        check(host.calls().stream().anyMatch(c -> c.method.equals("addGamePlayHP")), "Play's touch started a hand");
        tap(CALL_OR_CHECK);
        run(3);
        sameAsDesktop("flop.png");

        // The rest of the hand by touches: check or call until it has its result.
        for (int i = 0; i < 60 && !recorded(); i++) {
            tap(CALL_OR_CHECK);
            run(0.5);
        }
        check(recorded(), "the hand played by touches reached its result");
        for (HostActivity.Call c : host.calls()) equal(HoldemGame.GAME_THREAD, c.thread, "thread of " + c);
    }

    private static boolean recorded() {
        return host.calls().stream().anyMatch(c -> c.method.equals("addGameRecord"));
    }

    /** The peak sample of the sound over {@code seconds}, pulled as an audio thread does. */
    private static int loudest(double seconds) {
        short[] buffer = new short[2 * 480];
        int peak = 0;
        for (long pulled = 0; pulled < seconds * RATE; pulled += buffer.length / 2) {
            equal(buffer.length / 2, HoldemGame.readAudio(buffer), "frames read");
            for (short s : buffer) peak = Math.max(peak, Math.abs(s));
        }
        return peak;
    }

    private static void sound(Suite suite) throws Exception {
        start(suite, "sound");
        run(2);
        loudest(5);  // whatever the lobby started has played out
        check(loudest(0.5) == 0, "the lobby is quiet");

        tap(PLAY);
        run(0.1);
        check(loudest(0.1) > 1000, "the touch on Play is heard within 0.1 s");

        HoldemGame.pause();
        run(0.5);  // frames go on (a host that draws while paused): still nothing is heard
        tap(CALL_OR_CHECK);
        run(0.1);
        equal(0, loudest(0.5), "peak while paused");
    }

    private static void resumeSound(Suite suite) throws Exception {
        start(suite, "resume");
        run(2);
        HoldemGame.pause();
        run(0.5);
        HoldemGame.resume();
        run(0.5);
        loudest(5);
        tap(PLAY);
        run(0.1);
        check(loudest(0.1) > 1000, "a touch is heard after resume");
    }

    private static void refusals(Suite suite) throws Exception {
        // Before start: frames and touches need a game.
        throwsOf(IllegalStateException.class, () -> HoldemGame.drawFrame(frame, W, H), "frame before start");
        throwsOf(IllegalStateException.class, () -> HoldemGame.touch(HoldemGame.TOUCH_DOWN, 0, 1, 1), "touch before start");
        throwsOf(IllegalStateException.class, HoldemGame::pause, "pause before start");
        start(suite, "refusals");
        HoldemGame.surfaceDestroyed();
        throwsOf(IllegalStateException.class, () -> HoldemGame.touch(HoldemGame.TOUCH_DOWN, 0, 1, 1),
                "touch without a surface");
        Suite.Case[] bad = {
            () -> HoldemGame.drawFrame((int[]) null, W, H),
            () -> HoldemGame.drawFrame(new int[W * H - 1], W, H),
            () -> HoldemGame.drawFrame(frame, 0, H),
            () -> HoldemGame.drawFrame(frame, -W, -H),
            () -> HoldemGame.drawFrame(new int[1], HoldemGame.MAX_SURFACE_SIDE + 1, 1),
            () -> HoldemGame.drawFrame(ByteBuffer.allocate(W * H * 4), W, H, W * 4),
            () -> HoldemGame.drawFrame(ByteBuffer.allocateDirect(W * H * 4 - 1), W, H, W * 4),
            () -> HoldemGame.drawFrame(ByteBuffer.allocateDirect(W * H * 4), W, H, W * 4 - 1),
            () -> HoldemGame.drawFrame(ByteBuffer.allocateDirect(W * H * 4).asReadOnlyBuffer(), W, H, W * 4),
            () -> HoldemGame.setSurfaceSize(0, 0),
            () -> HoldemGame.touch(7, 0, 1, 1),
            () -> HoldemGame.touch(HoldemGame.TOUCH_DOWN, -1, 1, 1),
            () -> HoldemGame.touch(HoldemGame.TOUCH_DOWN, 0, Float.NaN, 1),
            () -> HoldemGame.touch(HoldemGame.TOUCH_DOWN, 0, 1, 1e9f),
            () -> HoldemGame.readAudio(new short[3]),
            () -> HoldemGame.readAudio(null),
            () -> HoldemGame.openAudio(1000),
        };
        for (int i = 0; i < bad.length; i++) {
            final Suite.Case c = bad[i];
            try {
                c.run();
                throw new AssertionError("bad call " + i + " was taken");
            } catch (IllegalArgumentException | NullPointerException e) {
                check(e instanceof NullPointerException || e.getMessage() != null, "bad call " + i + " says why");
            }
        }
        // Nothing is broken after them: a frame into a direct buffer with a wide stride,
        // then touches off the surface (a drag that left it).
        ByteBuffer rgba = ByteBuffer.allocateDirect((W * 4 + 32) * H);
        HoldemGame.drawFrame(rgba, W, H, W * 4 + 32);
        check(rgba.get(3) == (byte) 0xFF, "an opaque frame");
        HoldemGame.touch(HoldemGame.TOUCH_DOWN, 0, -50, -50);
        HoldemGame.touch(HoldemGame.TOUCH_MOVE, 0, 5000, 5000);
        HoldemGame.touch(HoldemGame.TOUCH_CANCEL, 0, 0, 0);
        run(0.1);
        HoldemGame.stop();
        // After stop: the audio thread still reads, silence; the rest refuse.
        equal(4, HoldemGame.readAudio(new short[8]), "frames read after stop");
        throwsOf(IllegalStateException.class, () -> HoldemGame.drawFrame(frame, W, H), "frame after stop");
        throwsOf(IllegalStateException.class, HoldemGame::resume, "resume after stop");
    }
}
