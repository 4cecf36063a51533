package com.corvalen.holdem.desktop;

import java.awt.AWTException;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.event.InputEvent;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.CopyOnWriteArrayList;

import javax.imageio.ImageIO;
import javax.swing.SwingUtilities;

/**
 * Drives the desktop host the way a person would, with real mouse clicks through
 * java.awt.Robot: Play in the lobby, then check or call until the hand is decided; saves
 * the window at the table and at the showdown, and exits 0 when both were reached.
 */
final class RobotTour extends Thread {
    // The controls' centres on a 540x960 window.
    private static final int[] PLAY = {270, 691};
    private static final int[] CALL_OR_CHECK = {270, 821};

    private final DesktopHost host;
    private final Path shots;
    private final CopyOnWriteArrayList<String> log = new CopyOnWriteArrayList<>();

    RobotTour(DesktopHost host, Path shots) {
        super("robot-tour");
        this.host = host;
        this.shots = shots;
        host.onLog(log::add);
    }

    @Override
    public void run() {
        int status = 1;
        try {
            status = tour() ? 0 : 1;
        } catch (Exception e) {
            e.printStackTrace();
        }
        final int exit = status;
        System.out.println("[tour] " + (exit == 0 ? "reached a table and a showdown" : "did not get there"));
        SwingUtilities.invokeLater(() -> host.frame().dispatchEvent(new WindowEvent(host.frame(), WindowEvent.WINDOW_CLOSING)));
        try {
            Thread.sleep(5000);
        } catch (InterruptedException ignored) {
            // closing
        }
        System.exit(exit);  // the window's close has already ended the game, or failed to
    }

    private boolean logged(String prefix) {
        return log.stream().anyMatch(l -> l.startsWith(prefix));
    }

    private boolean waitFor(String prefix, double seconds) throws InterruptedException {
        for (long end = System.nanoTime() + (long) (seconds * 1e9); System.nanoTime() < end; Thread.sleep(50)) {
            if (logged(prefix)) return true;
        }
        return logged(prefix);
    }

    private boolean tour() throws AWTException, InterruptedException, IOException {
        Robot robot = new Robot();
        robot.setAutoDelay(30);
        Files.createDirectories(shots);
        // Generous waits: a loaded CI machine starts the JVM and the first frame slowly.
        if (!waitFor("launch state sent", 60)) return false;
        Thread.sleep(3000);
        save(robot, "desktop_host_lobby.png");
        click(robot, PLAY);
        if (!waitFor("ticket spent", 30)) return false;
        Thread.sleep(4500);
        save(robot, "desktop_host_table.png");
        BufferedImage last = null;
        for (int i = 0; i < 60 && !logged("analytics game_result_"); i++) {
            click(robot, CALL_OR_CHECK);
            Thread.sleep(1400);
            if (!logged("analytics game_result_")) last = capture(robot);
        }
        if (!logged("analytics game_result_")) return false;
        boolean showdown = !logged("analytics game_result_bankfold");
        if (last != null && showdown) ImageIO.write(last, "png", shots.resolve("desktop_host_showdown.png").toFile());
        Thread.sleep(1500);
        save(robot, "desktop_host_result.png");
        System.out.println("[tour] the hand ended with " + log.stream().filter(l -> l.startsWith("analytics game_result_"))
                .findFirst().orElse("?"));
        return showdown;
    }

    private Point onScreen(int[] at) throws InterruptedException {
        Point[] p = new Point[1];
        try {
            SwingUtilities.invokeAndWait(() -> p[0] = host.view().getLocationOnScreen());
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw new IllegalStateException(e);
        }
        return new Point(p[0].x + at[0], p[0].y + at[1]);
    }

    private void click(Robot robot, int[] at) throws InterruptedException {
        Point p = onScreen(at);
        robot.mouseMove(p.x, p.y);
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        Thread.sleep(80);
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
    }

    private BufferedImage capture(Robot robot) throws InterruptedException {
        Point p = onScreen(new int[] {0, 0});
        return robot.createScreenCapture(new Rectangle(p.x, p.y, host.view().getWidth(), host.view().getHeight()));
    }

    private void save(Robot robot, String name) throws InterruptedException, IOException {
        File f = shots.resolve(name).toFile();
        ImageIO.write(capture(robot), "png", f);
        System.out.println("[tour] saved " + f);
    }
}
