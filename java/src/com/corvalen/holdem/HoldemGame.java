package com.corvalen.holdem;

import java.nio.ByteBuffer;

/**
 * The Hold'em game embedded in a Java host.
 *
 * <p>The game runs on a thread of its own, its main thread, named {@value #GAME_THREAD}:
 * every frame, every press, every call into the host activity and every delivery of a host
 * message happens there. {@link #sendMessage} may be called from any thread at any time
 * (also from inside a host call); the message is queued and delivered on the main thread at
 * the start of the next frame, in arrival order. {@link #start}, {@link #advance},
 * {@link #press}, the frame, surface and touch calls, {@link #pause} and {@link #stop} hand
 * their work to the main thread and wait for it; they must not be called from inside a host
 * call (they throw {@link IllegalStateException}). {@link #readAudio} mixes on the calling
 * thread (the host's audio thread) and never waits for a frame.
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
        nativeStart(requireText(dataDir, "dataDir"), false, 0, false);
    }

    /** As {@link #start(String)}, with the game's random source seeded for a repeatable run. */
    public static void start(String dataDir, long seed) {
        nativeStart(requireText(dataDir, "dataDir"), true, seed, false);
    }

    /**
     * As {@link #start(String, long)}, with the wall clock (the wallet's recovery, the
     * tickets' countdown) moving with the frames from the local time now, as the desktop's
     * scripts run: the same seed, touches and frames give the same pictures. For tests and
     * replays; a player's game takes the system's clock.
     */
    public static void startRepeatable(String dataDir, long seed) {
        nativeStart(requireText(dataDir, "dataDir"), true, seed, true);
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

    // ---- What the host shows: frames into its own memory ----

    /** The largest surface side, in pixels. */
    public static final int MAX_SURFACE_SIDE = 8192;

    /**
     * Fonts for the frames, each a file path (null: Debian's usual file). Takes effect for
     * the next surface made: call it before the first frame (an Android host copies the
     * fonts out of its assets first).
     */
    public static void setFonts(String latin, String latinBold, String japanese) {
        nativeSetFonts(latin, latinBold, japanese);
    }

    /**
     * The surface's size in pixels (Android's {@code surfaceChanged}); any size and aspect,
     * the scene keeps 9:16 with black bars. Touches are read in these pixels. A frame of
     * another size also changes it.
     */
    public static void setSurfaceSize(int width, int height) {
        checkSize(width, height);
        nativeSetSurfaceSize(width, height);
    }

    /** The surface is gone (Android's {@code surfaceDestroyed}): its picture is freed until the next size. */
    public static void surfaceDestroyed() {
        nativeSurfaceDestroyed();
    }

    /**
     * Draws the scene as it is now into {@code argb}: {@code width * height} pixels, row
     * after row, each {@code 0xAARRGGBB} (as {@code BufferedImage.TYPE_INT_ARGB} and
     * {@code Bitmap.setPixels} take them). Waits for the game's main thread.
     */
    public static void drawFrame(int[] argb, int width, int height) {
        if (argb == null) throw new NullPointerException("argb");
        checkSize(width, height);
        if (argb.length < (long) width * height) {
            throw new IllegalArgumentException("a " + width + "x" + height + " frame needs " + (long) width * height
                    + " ints, the array has " + argb.length);
        }
        nativeDrawFrameInts(argb, width, height);
    }

    /**
     * Draws the scene into a direct buffer: 4 bytes a pixel in the order R, G, B, A (as an
     * {@code ANativeWindow} of {@code WINDOW_FORMAT_RGBA_8888} lays them out), rows
     * {@code rowStrideBytes} apart from the buffer's start.
     */
    public static void drawFrame(ByteBuffer rgba, int width, int height, int rowStrideBytes) {
        if (rgba == null) throw new NullPointerException("rgba");
        if (!rgba.isDirect()) throw new IllegalArgumentException("the frame's ByteBuffer must be direct");
        if (rgba.isReadOnly()) throw new IllegalArgumentException("the frame's ByteBuffer is read-only");
        checkSize(width, height);
        if (rowStrideBytes < width * 4) {
            throw new IllegalArgumentException("a row of " + width + " pixels needs " + width * 4
                    + " bytes, not a stride of " + rowStrideBytes);
        }
        nativeDrawFrameBuffer(rgba, width, height, rowStrideBytes);
    }

    // ---- Touches ----

    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;
    public static final int TOUCH_CANCEL = 3;

    /**
     * One touch of a pointer (a finger, the mouse) in surface pixels, hit-tested as in the
     * desktop window: press and hold, drags, taps on a popup's dimming. The first pointer
     * down drives the game until it is up or cancelled; others are ignored. Coordinates may
     * lie off the surface (a drag that left it), within a million pixels.
     */
    public static void touch(int action, int pointerId, float x, float y) {
        if (action < TOUCH_DOWN || action > TOUCH_CANCEL) throw new IllegalArgumentException("touch action " + action);
        if (pointerId < 0) throw new IllegalArgumentException("pointer id " + pointerId + " is negative");
        if (!(Math.abs(x) <= 1e6f) || !(Math.abs(y) <= 1e6f)) {
            throw new IllegalArgumentException("touch at (" + x + ", " + y + ") is not a point of any screen");
        }
        nativeTouch(action, pointerId, x, y);
    }

    // ---- Sound ----

    /**
     * Makes the game's sound at {@code sampleRate} (44100 or 48000; 8000 to 192000),
     * 16-bit stereo; before or after start. The clips are synthesized here (some ms).
     */
    public static void openAudio(int sampleRate) {
        if (sampleRate < 8000 || sampleRate > 192000) {
            throw new IllegalArgumentException("sample rate " + sampleRate + " is not 8000..192000");
        }
        nativeOpenAudio(sampleRate);
    }

    /**
     * Fills {@code samples} with the game's mixed sound, left and right interleaved, and
     * returns the frames written (half the length). Any thread, typically the host's audio
     * thread; it never waits for a frame. Silence while paused and while no game runs.
     */
    public static int readAudio(short[] samples) {
        if (samples == null) throw new NullPointerException("samples");
        if (samples.length % 2 != 0) throw new IllegalArgumentException("stereo takes an even number of samples");
        if (samples.length > 1 << 20) throw new IllegalArgumentException("more than 2^20 samples at once");
        return nativeReadAudio(samples, 0, samples.length);
    }

    // ---- The host's lifecycle ----

    /**
     * The host goes to the background (Android's {@code onPause}): the sound stops at once,
     * the settings are written, and the game is told "gamePause" with the next frame.
     */
    public static void pause() {
        nativePause();
    }

    /** The host is back (Android's {@code onResume}): "gameResume" with the next frame, and the sound. */
    public static void resume() {
        nativeResume();
    }

    private static void checkSize(int width, int height) {
        if (width < 1 || height < 1 || width > MAX_SURFACE_SIDE || height > MAX_SURFACE_SIDE) {
            throw new IllegalArgumentException("surface size " + width + "x" + height + " is not 1.."
                    + MAX_SURFACE_SIDE + " pixels each way");
        }
    }

    private static String requireText(String value, String what) {
        if (value == null) throw new NullPointerException(what);
        return value;
    }

    private static native void nativeStart(String dataDir, boolean hasSeed, long seed, boolean frameClock);
    private static native void nativeAdvance(double seconds);
    private static native boolean nativePress(String control);
    private static native void nativeSendMessage(String objectName, String methodName, String argument);
    private static native String[] nativeTakeLog();
    private static native void nativeStop();
    private static native boolean nativeIsRunning();
    private static native boolean nativeIsGameThread();
    private static native void nativeSetFonts(String latin, String latinBold, String japanese);
    private static native void nativeSetSurfaceSize(int width, int height);
    private static native void nativeSurfaceDestroyed();
    private static native void nativeDrawFrameInts(int[] argb, int width, int height);
    private static native void nativeDrawFrameBuffer(ByteBuffer rgba, int width, int height, int rowStrideBytes);
    private static native void nativeTouch(int action, int pointerId, float x, float y);
    private static native void nativeOpenAudio(int sampleRate);
    private static native int nativeReadAudio(short[] samples, int offset, int count);
    private static native void nativePause();
    private static native void nativeResume();
}
