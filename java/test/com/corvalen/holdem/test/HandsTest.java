package com.corvalen.holdem.test;

import static com.corvalen.holdem.test.Suite.check;
import static com.corvalen.holdem.test.Suite.equal;

import java.util.ArrayList;
import java.util.List;
import java.util.Set;

import com.corvalen.holdem.HoldemGame;
import com.corvalen.holdem.HostActivity;

/**
 * Hands played through the shipped library, as a host app would: the test host sends its
 * state at launch, presses Play, checks or calls until the result, and shows an
 * interstitial that it holds open for a while. Each hand must report itself, its record and
 * its analytics to the host in order, all on the game's main thread, and the next hand may
 * start only once the host has sent "gameResume".
 */
public final class HandsTest {
    private static final int HANDS = 3;
    private static final int BIG_BLIND = 10;  // the first table level
    private static final int BUY_IN = 500;
    /** The calls a hand makes that this test follows, in their order. */
    private static final Set<String> FOLLOWED =
            Set.of("addGamePlayHP", "addGameRecord", "sendFirebaseLogEvent", "earnGemFromReward", "showInterstitialAd");

    public static void main(String[] args) throws Exception {
        Suite suite = new Suite(args);
        suite.add("hands through the real boundary", () -> play(suite));
        suite.runAndExit();
    }

    private static void play(Suite suite) throws Exception {
        HostActivity host = new HostActivity();
        host.holdInterstitials = true;
        host.adInterval = 0;  // every hand asks for an interstitial
        host.onCreate();
        HoldemGame.start(suite.dataDir("hands"), 2024);
        try {
            playHands(host);
        } finally {
            HoldemGame.stop();
            host.onDestroy();
        }
    }

    private static void playHands(HostActivity host) throws Exception {
        HoldemGame.advance(0.5);
        host.awaitIdle();
        HoldemGame.advance(0.5);
        equal(List.of("setRewardedVideo", "setGems(512)", "updateGemUI", "setMaxHp(20)", "setRefillPeriod(180)",
                "hpNumSync(20)", "hpTimeSync(-1)", "setAdInterval(0)", "setCountry(US)"), host.sent(),
                "the host's state at launch");

        check(waitUntil(host, 10, () -> HoldemGame.press("playButton")), "Play could be pressed in the lobby");
        int from = 0;
        for (int hand = 1; hand <= HANDS; hand++) {
            final int seen = from;
            check(waitUntil(host, 120, () -> {
                for (String control : new String[] {"btBuyIn", "closeResultButton", "callOrCheckButton"}) {
                    if (HoldemGame.press(control)) break;
                }
                return indexAfter(host.calls(), "showInterstitialAd", seen) >= 0;
            }), "hand " + hand + " reached its interstitial");
            List<HostActivity.Call> calls = host.calls();
            int ad = indexAfter(calls, "showInterstitialAd", from);
            checkHand(hand, calls.subList(from, ad + 1));

            // The ad stays up: however long, the next hand waits for the host.
            HoldemGame.advance(5);
            host.awaitIdle();
            HoldemGame.advance(1);
            equal(-1, indexAfter(host.calls(), "addGamePlayHP", ad), "a hand started while the ad was up");
            check(!HoldemGame.press("callOrCheckButton"), "no action while paused");

            host.closeInterstitial();  // "gameResume"
            final int resumed = ad;
            check(waitUntil(host, 10, () -> {
                HoldemGame.press("btBuyIn");  // a player who lost the stack buys in again
                return indexAfter(host.calls(), "addGamePlayHP", resumed) >= 0;
            }), "the next hand started after gameResume");
            from = ad + 1;
        }

        for (HostActivity.Call c : host.calls()) equal(HoldemGame.GAME_THREAD, c.thread, "thread of " + c);
        equal(20 - (HANDS + 1), host.hp, "tickets the host has left");  // the hand started last counts too
        for (String line : HoldemGame.takeLog()) {
            check(!line.startsWith("Host ") && !line.startsWith("No host activity"), "log: " + line);
        }
    }

    /** One hand's calls, from its start to its interstitial request. */
    private static void checkHand(int hand, List<HostActivity.Call> all) {
        List<String> followed = new ArrayList<>();
        String record = null;
        String result = null;
        for (HostActivity.Call c : all) {
            if (!FOLLOWED.contains(c.method)) continue;
            if (c.method.equals("sendFirebaseLogEvent") && c.argument.equals("ai_hand_evaluate_error")) continue;
            followed.add(c.toString());
            if (c.method.equals("addGameRecord")) record = c.argument;
            if (c.method.equals("sendFirebaseLogEvent") && c.argument.startsWith("game_result_")) result = c.argument;
        }
        String what = "hand " + hand + ": " + followed;
        check(record != null && result != null, what);
        boolean won = result.equals("game_result_playerwin") || result.equals("game_result_bankfold");
        check(won || Set.of("game_result_bankwin", "game_result_tie").contains(result), what + ": we never fold");

        List<String> expected = new ArrayList<>();
        if (hand == 1) expected.add("sendFirebaseLogEvent(new_table_buy_in_" + BUY_IN + ")");
        expected.add("addGamePlayHP");
        expected.add("addGameRecord(" + record.replace("\n", "\\n") + ")");
        expected.add("sendFirebaseLogEvent(" + result + ")");
        if (won) {
            String[] lines = record.split("\n", -1);
            equal(2, lines.length, what + ": record lines");
            equal("1", lines[0], what + ": record of a win");
            int amount = Integer.parseInt(lines[1]);
            check(amount >= BIG_BLIND, what + ": a win takes at least the big blind");
            expected.add("earnGemFromReward(" + Math.min(amount * 2 / 5 + 50, 500) + ")");
        } else {
            equal("0\n0", record, what + ": record of a hand not won");
        }
        expected.add("sendFirebaseLogEvent(velto_interstitial_call)");
        expected.add("showInterstitialAd");
        equal(expected, followed, "hand " + hand);
        System.out.println("hand " + hand + ": " + result + ", record " + record.replace("\n", "\\n"));
    }

    private static int indexAfter(List<HostActivity.Call> calls, String method, int from) {
        for (int i = from; i < calls.size(); i++) if (calls.get(i).method.equals(method)) return i;
        return -1;
    }

    interface Condition {
        boolean holds() throws Exception;
    }

    /** Runs the game a tenth of a second at a time, with the host's answers in between. */
    private static boolean waitUntil(HostActivity host, double seconds, Condition condition) throws Exception {
        for (double t = 0; t < seconds; t += 0.1) {
            if (condition.holds()) return true;
            HoldemGame.advance(0.1);
            host.awaitIdle();
        }
        return condition.holds();
    }
}
