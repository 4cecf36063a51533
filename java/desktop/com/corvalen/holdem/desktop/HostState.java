package com.corvalen.holdem.desktop;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Properties;

/**
 * What an Android host keeps on its side: gems, entry tickets and when the next ticket
 * comes back. Kept in a small properties file, written whole to a temporary file and
 * moved over the old one, so a kill leaves the old or the new state.
 */
final class HostState {
    static final int MAX_TICKETS = 20;
    static final int REFILL_SECONDS = 180;

    int gems = 500;
    int tickets = MAX_TICKETS;
    long nextTicketAt = -1;  // epoch milliseconds; -1 while the tickets are full
    private final Path file;

    HostState(Path file) {
        this.file = file;
        if (!Files.exists(file)) return;
        Properties p = new Properties();
        try (InputStream in = Files.newInputStream(file)) {
            p.load(in);
            gems = Math.max(0, Integer.parseInt(p.getProperty("gems", "500").trim()));
            tickets = Math.max(0, Math.min(MAX_TICKETS, Integer.parseInt(p.getProperty("tickets", "20").trim())));
            nextTicketAt = Long.parseLong(p.getProperty("nextTicketAt", "-1").trim());
        } catch (IOException | NumberFormatException e) {
            System.err.println("host state " + file + " unreadable (" + e + "); starting afresh");
        }
    }

    /** Tickets that came back while the host was away or since the last look; true when any did. */
    boolean refill(long now) {
        boolean changed = false;
        while (tickets < MAX_TICKETS && nextTicketAt >= 0 && now >= nextTicketAt) {
            tickets++;
            nextTicketAt = tickets < MAX_TICKETS ? nextTicketAt + REFILL_SECONDS * 1000L : -1;
            changed = true;
        }
        if (tickets >= MAX_TICKETS) nextTicketAt = -1;
        return changed;
    }

    /** Seconds until the next ticket, -1 for none: the game's "hpTimeSync". */
    int secondsToNextTicket(long now) {
        return nextTicketAt < 0 ? -1 : (int) Math.max(0, (nextTicketAt - now + 999) / 1000);
    }

    void save() {
        Properties p = new Properties();
        p.setProperty("gems", Integer.toString(gems));
        p.setProperty("tickets", Integer.toString(tickets));
        p.setProperty("nextTicketAt", Long.toString(nextTicketAt));
        try {
            Files.createDirectories(file.getParent());
            Path tmp = file.resolveSibling(file.getFileName() + ".tmp");
            try (OutputStream out = Files.newOutputStream(tmp)) {
                p.store(out, "Hold'em desktop host");
            }
            Files.move(tmp, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            System.err.println("could not save the host state in " + file + ": " + e);
        }
    }
}
