package com.corvalen.holdem.desktop;

import java.awt.AlphaComposite;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Font;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.GraphicsEnvironment;
import java.awt.DisplayMode;
import java.awt.RenderingHints;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Locale;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.function.Consumer;

import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.LineUnavailableException;
import javax.sound.sampled.SourceDataLine;
import javax.swing.JFrame;
import javax.swing.JPanel;
import javax.swing.SwingUtilities;
import javax.swing.Timer;

import com.corvalen.holdem.HoldemGame;
import com.corvalen.holdem.HostActivity;

/**
 * The game embedded in a desktop window, as an Android host embeds it: frames drawn into
 * the window's picture at the display's refresh, the mouse as one finger, the sound through
 * javax.sound.sampled, the host's side of gems, tickets and ads answered here, and the
 * window's minimize, restore and close as the activity's pause, resume and destroy.
 *
 * <p>Threads: the display thread advances and draws; Swing's event thread takes the mouse,
 * answers the game's host calls and keeps the host's state; the audio thread pulls the sound.
 */
public final class DesktopHost {
    static final int AUDIO_RATE = 44100;
    private static final int AD_SECONDS = 3;

    private final Options options;
    private final HostState state;
    private final JFrame frame = new JFrame("Texas Hold'em (desktop host)");
    private final View view = new View();
    private volatile boolean running = true;
    private volatile boolean paused = false;
    private Thread display;
    private Thread audio;
    // Event thread only.
    private String overlay;  // an ad or video showing, its title
    private int overlayLeft;
    private final CopyOnWriteArrayList<Consumer<String>> listeners = new CopyOnWriteArrayList<>();

    static final class Options {
        Path dataDir = Paths.get(System.getProperty("user.home"), ".local", "share", "Corvalen", "HoldemDesktopHost");
        String country = Locale.getDefault().getLanguage().equals("ja") ? "JP" : "US";
        Long seed;
        int width = 540;
        int height = 960;
        Path tour;  // where the Robot tour saves its screenshots; null: play
    }

    DesktopHost(Options options) {
        this.options = options;
        this.state = new HostState(options.dataDir.resolve("host.properties"));
    }

    /** Every line the host logs, for the tour. */
    void onLog(Consumer<String> listener) {
        listeners.add(listener);
    }

    JPanel view() {
        return view;
    }

    JFrame frame() {
        return frame;
    }

    // ---- Start and the lifecycle ----

    void open() {
        HostActivity.register(this);
        String gameData = options.dataDir.resolve("game").toString();
        if (options.seed != null) HoldemGame.start(gameData, options.seed);
        else HoldemGame.start(gameData);
        HoldemGame.setSurfaceSize(options.width, options.height);
        openAudio();

        view.setPreferredSize(new Dimension(options.width, options.height));
        MouseAdapter mouse = new MouseAdapter() {
            @Override public void mousePressed(MouseEvent e) { touch(HoldemGame.TOUCH_DOWN, e); }
            @Override public void mouseDragged(MouseEvent e) { touch(HoldemGame.TOUCH_MOVE, e); }
            @Override public void mouseReleased(MouseEvent e) { touch(HoldemGame.TOUCH_UP, e); }
        };
        view.addMouseListener(mouse);
        view.addMouseMotionListener(mouse);
        frame.setDefaultCloseOperation(JFrame.DO_NOTHING_ON_CLOSE);
        frame.addWindowListener(new WindowAdapter() {
            @Override public void windowIconified(WindowEvent e) { pause(); }
            @Override public void windowDeiconified(WindowEvent e) { resume(); }
            @Override public void windowClosing(WindowEvent e) { close(0); }
        });
        frame.add(view);
        frame.pack();
        // A tour's window stays where it opens. Xvfb has no window manager, and there a move
        // right after the window maps can reach AWT out of order: AWT keeps the first place,
        // and the tour's clicks and captures miss by the difference.
        if (options.tour == null) frame.setLocationRelativeTo(null);
        frame.setVisible(true);
        new Timer(1000, e -> refillTickets()).start();

        display = new Thread(this::displayLoop, "host-display");
        display.start();
    }

    private void pause() {
        if (paused) return;
        paused = true;
        HoldemGame.pause();
        log("paused");
    }

    private void resume() {
        if (!paused) return;
        HoldemGame.resume();
        paused = false;
        log("resumed");
    }

    void close(int status) {
        running = false;
        try {
            if (display != null) display.join();
            HoldemGame.stop();  // saves the game's settings; the table's stack goes as the game decides
            if (audio != null) audio.join(1000);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        state.save();
        frame.dispose();
        System.exit(status);
    }

    // ---- Frames, at the display's refresh ----

    private static int refreshRate() {
        if (GraphicsEnvironment.isHeadless()) return 60;
        int hz = GraphicsEnvironment.getLocalGraphicsEnvironment().getDefaultScreenDevice().getDisplayMode()
                .getRefreshRate();
        return hz == DisplayMode.REFRESH_RATE_UNKNOWN || hz < 20 ? 60 : hz;
    }

    private void displayLoop() {
        final long period = 1_000_000_000L / refreshRate();
        long last = System.nanoTime();
        long next = last;
        while (running) {
            long now = System.nanoTime();
            if (paused) {
                last = now;  // the time away is not game time
            } else {
                HoldemGame.advance(Math.min((now - last) / 1e9, HoldemGame.MAX_ADVANCE_SECONDS));
                last = now;
                view.drawFrame();
            }
            next += period;
            long sleep = next - System.nanoTime();
            if (sleep < -period) next = System.nanoTime();  // fell behind: do not rush to catch up
            if (sleep > 0) {
                try {
                    Thread.sleep(sleep / 1_000_000, (int) (sleep % 1_000_000));
                } catch (InterruptedException e) {
                    return;
                }
            }
        }
    }

    private void touch(int action, MouseEvent e) {
        if (overlay != null || paused) return;  // the ad covers the game
        HoldemGame.touch(action, 0, e.getX(), e.getY());
    }

    /** The window's picture: two images, one drawn by the display thread while Swing shows the other. */
    private final class View extends JPanel {
        private static final long serialVersionUID = 1;
        private transient BufferedImage front;
        private transient BufferedImage back;

        void drawFrame() {
            int w = Math.max(1, Math.min(getWidth(), HoldemGame.MAX_SURFACE_SIDE));
            int h = Math.max(1, Math.min(getHeight(), HoldemGame.MAX_SURFACE_SIDE));
            if (back == null || back.getWidth() != w || back.getHeight() != h) {
                back = new BufferedImage(w, h, BufferedImage.TYPE_INT_ARGB);
            }
            HoldemGame.drawFrame(((DataBufferInt) back.getRaster().getDataBuffer()).getData(), w, h);
            synchronized (this) {
                BufferedImage shown = front;
                front = back;
                back = shown;
            }
            repaint();
        }

        @Override
        protected void paintComponent(Graphics g) {
            synchronized (this) {
                if (front != null) g.drawImage(front, 0, 0, null);
            }
            if (overlay == null) return;
            Graphics2D g2 = (Graphics2D) g.create();
            g2.setComposite(AlphaComposite.getInstance(AlphaComposite.SRC_OVER, 0.85f));
            g2.setColor(Color.BLACK);
            g2.fillRect(0, 0, getWidth(), getHeight());
            g2.setComposite(AlphaComposite.SrcOver);
            g2.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
            g2.setColor(Color.WHITE);
            g2.setFont(new Font(Font.SANS_SERIF, Font.BOLD, Math.max(12, getWidth() / 16)));
            int y = getHeight() / 2;
            g2.drawString(overlay, (getWidth() - g2.getFontMetrics().stringWidth(overlay)) / 2, y);
            String left = overlayLeft + " s";
            g2.drawString(left, (getWidth() - g2.getFontMetrics().stringWidth(left)) / 2, y + g2.getFont().getSize() * 2);
            g2.dispose();
        }
    }

    // ---- Sound ----

    private void openAudio() {
        AudioFormat format = new AudioFormat(AUDIO_RATE, 16, 2, true, false);
        SourceDataLine line;
        try {
            line = AudioSystem.getSourceDataLine(format);
            line.open(format, 2048 * 4);  // about 46 ms
        } catch (LineUnavailableException | IllegalArgumentException | SecurityException e) {
            log("no sound device (" + e.getMessage() + "); playing silently");
            return;
        }
        HoldemGame.openAudio(AUDIO_RATE);
        line.start();
        audio = new Thread(() -> {
            short[] samples = new short[2 * 512];
            byte[] bytes = new byte[samples.length * 2];
            while (running) {
                HoldemGame.readAudio(samples);
                for (int i = 0; i < samples.length; i++) {
                    bytes[2 * i] = (byte) samples[i];
                    bytes[2 * i + 1] = (byte) (samples[i] >> 8);
                }
                line.write(bytes, 0, bytes.length);  // blocks at the device's pace
            }
            line.drain();
            line.close();
        }, "host-audio");
        audio.setDaemon(true);
        audio.start();
    }

    // ---- The host's side: called by the game on its main thread; answered on Swing's ----

    public void log(String line) {
        System.out.println("[host] " + line);
        for (Consumer<String> l : listeners) l.accept(line);
    }

    private static void send(String method, Object argument) {
        HoldemGame.sendMessage(method, String.valueOf(argument));
    }

    private static int parse(String s) {
        try {
            return Integer.parseInt(s.trim());
        } catch (NumberFormatException | NullPointerException e) {
            return 0;
        }
    }

    public void gameAskedForActivity() {
        SwingUtilities.invokeLater(() -> {
            state.refill(System.currentTimeMillis());
            send("setRewardedVideo", "");
            send("setGems", state.gems);
            send("updateGemUI", "");
            send("setMaxHp", HostState.MAX_TICKETS);
            send("setRefillPeriod", HostState.REFILL_SECONDS);
            send("hpNumSync", state.tickets);
            send("hpTimeSync", state.secondsToNextTicket(System.currentTimeMillis()));
            send("setAdInterval", 20);
            send("setCountry", options.country);
            log("launch state sent: " + state.gems + " gems, " + state.tickets + " tickets");
        });
    }

    public void earnGems(String amount) {
        SwingUtilities.invokeLater(() -> {
            state.gems += Math.max(0, parse(amount));
            state.save();
            send("setGems", state.gems);
            log("earned " + amount + " gems: " + state.gems);
        });
    }

    public void consumeGems(String amount) {
        SwingUtilities.invokeLater(() -> {
            int n = parse(amount);
            if (n < 0 || n > state.gems) {
                log("refused to spend " + amount + " of " + state.gems + " gems");
                return;  // no onConsumeResultReceived: the game keeps waiting, as on a phone
            }
            state.gems -= n;
            state.save();
            send("setGems", state.gems);
            send("onConsumeResultReceived", "");
            log("spent " + n + " gems: " + state.gems);
        });
    }

    public void spendTicket() {
        SwingUtilities.invokeLater(() -> {
            long now = System.currentTimeMillis();
            state.refill(now);
            if (state.tickets == HostState.MAX_TICKETS) state.nextTicketAt = now + HostState.REFILL_SECONDS * 1000L;
            state.tickets = Math.max(0, state.tickets - 1);
            state.save();
            send("hpNumSync", state.tickets);
            send("hpTimeSync", state.secondsToNextTicket(now));
            log("ticket spent: " + state.tickets + " left");
        });
    }

    private void refillTickets() {
        long now = System.currentTimeMillis();
        if (!state.refill(now)) return;
        state.save();
        send("hpNumSync", state.tickets);
        send("hpTimeSync", state.secondsToNextTicket(now));
        log("a ticket came back: " + state.tickets);
    }

    public void showInterstitial() {
        SwingUtilities.invokeLater(() -> showOverlay("Advertisement", () -> send("gameResume", "")));
    }

    public void showRewardedVideo(String type) {
        SwingUtilities.invokeLater(() -> showOverlay("Rewarded video", () -> {
            if (parse(type) % 10 == 0) {  // the tickets' video
                state.tickets = HostState.MAX_TICKETS;
                state.nextTicketAt = -1;
                state.save();
                send("hpNumSync", state.tickets);
                send("hpTimeSync", -1);
            }
            send("onRewardedVideoCompleted", type);
        }));
    }

    /** A few seconds' overlay standing for the ad network's own screen, then its answer. */
    private void showOverlay(String title, Runnable then) {
        if (overlay != null) {  // one at a time: answer this one at once
            then.run();
            return;
        }
        log(title + " shown");
        overlay = title;
        overlayLeft = AD_SECONDS;
        view.repaint();
        Timer t = new Timer(1000, null);
        t.addActionListener(e -> {
            if (--overlayLeft > 0) {
                view.repaint();
                return;
            }
            t.stop();
            overlay = null;
            view.repaint();
            log(title + " closed");
            then.run();
        });
        t.start();
    }

    // ---- main ----

    public static void main(String[] args) throws Exception {
        Options o = new Options();
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            String v = i + 1 < args.length ? args[i + 1] : null;
            switch (a) {
                case "--data-dir": o.dataDir = Paths.get(v); i++; break;
                case "--country": o.country = v.toUpperCase(Locale.ROOT); i++; break;
                case "--seed": o.seed = Long.parseLong(v); i++; break;
                case "--size": {
                    String[] wh = v.toLowerCase(Locale.ROOT).split("x");
                    o.width = Integer.parseInt(wh[0]);
                    o.height = Integer.parseInt(wh[1]);
                    i++;
                    break;
                }
                case "--tour": o.tour = Paths.get(v); i++; break;
                default:
                    System.err.println("usage: DesktopHost [--data-dir DIR] [--country JP|US] [--seed N] [--size WxH]"
                            + " [--tour SHOTS_DIR]");
                    System.exit(2);
            }
        }
        DesktopHost host = new DesktopHost(o);
        SwingUtilities.invokeAndWait(host::open);
        if (o.tour != null) new RobotTour(host, o.tour).start();
    }
}
