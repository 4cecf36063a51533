import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.util.Arrays;

import com.corvalen.holdem.HoldemGame;
import com.corvalen.holdem.HostActivity;

/**
 * What a host's frame costs through JNI at 540x960: advance one frame, draw it, pull its
 * sound; and the crossings alone (an advance of no time, a small audio pull). Wall-clock
 * medians and 99th percentiles in ms, over a lobby and a table (Play pressed a quarter in),
 * with the test host (java/test) answering the game's calls.
 *
 *   java -Djava.library.path=build/release -cp build/release/tests/platform/jni/classes \
 *       bench/java/JniCrossingBench.java [frames]
 */
public final class JniCrossingBench {
    private static final int W = 540;
    private static final int H = 960;

    public static void main(String[] args) throws Exception {
        int frames = args.length > 0 ? Integer.parseInt(args[0]) : 1200;
        HostActivity host = new HostActivity();  // the test host answers as a real one: the game is the player's
        host.onCreate();
        HoldemGame.openAudio(48000);
        HoldemGame.startRepeatable(Files.createTempDirectory("holdem-bench").toString(), 7);
        HoldemGame.setSurfaceSize(W, H);
        int[] argb = new int[W * H];
        ByteBuffer rgba = ByteBuffer.allocateDirect(W * H * 4);
        short[] audio = new short[2 * 800];  // a 60th of a second at 48 kHz
        short[] tiny = new short[2];
        double[] advance = new double[frames], drawInts = new double[frames], drawBuffer = new double[frames];
        double[] pull = new double[frames], crossing = new double[frames], tinyPull = new double[frames];
        for (int i = 0; i < frames; i++) {
            if (i == frames / 4) HoldemGame.press("playButton");
            if (i > frames / 4 && i % 30 == 0) HoldemGame.press("callOrCheckButton");
            long t0 = System.nanoTime();
            HoldemGame.advance(1.0 / 60);
            long t1 = System.nanoTime();
            HoldemGame.drawFrame(argb, W, H);
            long t2 = System.nanoTime();
            HoldemGame.drawFrame(rgba, W, H, W * 4);
            long t3 = System.nanoTime();
            HoldemGame.readAudio(audio);
            long t4 = System.nanoTime();
            HoldemGame.advance(0);
            long t5 = System.nanoTime();
            HoldemGame.readAudio(tiny);
            long t6 = System.nanoTime();
            advance[i] = (t1 - t0) / 1e6;
            drawInts[i] = (t2 - t1) / 1e6;
            drawBuffer[i] = (t3 - t2) / 1e6;
            pull[i] = (t4 - t3) / 1e6;
            crossing[i] = (t5 - t4) / 1e6;
            tinyPull[i] = (t6 - t5) / 1e6;
        }
        HoldemGame.stop();
        host.onDestroy();
        int warm = frames / 10;  // the JIT and the first pictures
        System.out.printf("JNI at %dx%d, %d frames (the first %d left out), wall ms median / p99:%n", W, H, frames, warm);
        print("advance(1/60)", advance, warm);
        print("drawFrame(int[])", drawInts, warm);
        print("drawFrame(ByteBuffer)", drawBuffer, warm);
        print("readAudio(1/60 s)", pull, warm);
        print("advance(0): the crossing", crossing, warm);
        print("readAudio(1 frame)", tinyPull, warm);
    }

    private static void print(String what, double[] ms, int warm) {
        double[] s = Arrays.copyOfRange(ms, warm, ms.length);
        Arrays.sort(s);
        System.out.printf("  %-26s %7.3f / %7.3f%n", what, s[s.length / 2], s[Math.min(s.length - 1, (int) (s.length * 0.99))]);
    }
}
