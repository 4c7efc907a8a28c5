import com.quovant.utils.MoreManager;
import com.quovant.zirk.NetworkJNI;
import com.quovant.zirk.Zirk;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Loads libzirk into this JVM and plays the host activity: every callback goes in through
 * Zirk's natives on a dedicated "engine" thread, and what the library sends back through
 * NetworkJNI is recorded and checked, together with the profile file it writes.
 *
 * Usage: java -Djava.library.path=DIR ZirkBridgeTest full|missing
 *   full     the real NetworkJNI: each callback's effect
 *   missing  a NetworkJNI without doMsgToast and with a wrongly typed doSavedGame_Save
 *            first on the class path: the library skips those and keeps working
 * The writable directory comes from ZIRK_WRITABLE_DIR and must start empty.
 */
public final class ZirkBridgeTest {
    private static final List<String> calls = new ArrayList<>();
    private static int failures = 0;
    private static ExecutorService engine;
    private static Zirk zirk;
    private static Path profile;

    private static final class Recorder implements NetworkJNI.Host {
        public void jniMessage(int code, int value, int extra) { record("doJniMessage(" + code + "," + value + "," + extra + ")"); }
        public void stringMessage(int code, String text) { record("doStringMessage(" + code + "," + text + ")"); }
        public void toast(String text) { record("doMsgToast(" + text + ")"); }
        public void gameCall(String packageId) { record("doGameCall(" + packageId + ")"); }
        public void savedGameSave(String saveName, String path) { record("doSavedGame_Save(" + saveName + "," + path + ")"); }
        public void savedGameLoad(String saveName, String path) { record("doSavedGame_Load(" + saveName + "," + path + ")"); }
    }

    private static synchronized void record(String call) {
        if (!Thread.currentThread().getName().equals("engine")) {
            calls.add("WRONG THREAD " + Thread.currentThread().getName() + ": " + call);
        } else {
            calls.add(call);
        }
    }

    /** Runs the callback on the engine thread; returns the calls it caused. */
    private static List<String> deliver(Runnable callback) throws Exception {
        synchronized (ZirkBridgeTest.class) { calls.clear(); }
        final Throwable[] thrown = new Throwable[1];
        java.util.concurrent.CountDownLatch done = new java.util.concurrent.CountDownLatch(1);
        zirk.post(() -> {
            try {
                callback.run();
            } catch (Throwable t) {
                thrown[0] = t;
            } finally {
                done.countDown();
            }
        });
        if (!done.await(30, TimeUnit.SECONDS)) throw new AssertionError("callback did not return");
        if (thrown[0] != null) throw new AssertionError("callback threw " + thrown[0]);
        synchronized (ZirkBridgeTest.class) { return new ArrayList<>(calls); }
    }

    private static void check(boolean ok, String what) {
        if (ok) {
            System.out.println("ok   " + what);
        } else {
            System.out.println("FAIL " + what);
            failures++;
        }
    }

    private static void expect(String what, List<String> actual, String... expected) {
        check(actual.equals(List.of(expected)), what + ": sent " + actual);
    }

    private static int gold() throws Exception {
        String text = Files.readString(profile, StandardCharsets.UTF_8);
        Matcher m = Pattern.compile("\"currentgold\"\\s*:\\s*(-?\\d+)").matcher(text);
        if (!m.find()) throw new AssertionError("no currentgold in " + text);
        return Integer.parseInt(m.group(1));
    }

    private static byte[] bytes(String s) { return s.getBytes(StandardCharsets.UTF_8); }

    public static void main(String[] args) throws Exception {
        String mode = args.length > 0 ? args[0] : "full";
        String writable = System.getenv("ZIRK_WRITABLE_DIR");
        if (writable == null || !writable.endsWith("/")) throw new AssertionError("ZIRK_WRITABLE_DIR must end with /");
        profile = Path.of(writable, "zirkdata.json");
        String save = "quovantZirkData," + writable + "zirkdata.json";

        System.loadLibrary("zirk");
        NetworkJNI.setHost(new Recorder());
        engine = Executors.newSingleThreadExecutor(r -> {
            Thread t = new Thread(r, "engine");
            t.setDaemon(true);  // a failed check must not keep the VM alive
            return t;
        });
        zirk = new Zirk(engine);

        try {
            if (mode.equals("full")) full(save);
            else missing(save);
        } catch (Throwable t) {
            System.out.println("FAIL " + t);
            System.exit(1);
        }

        engine.shutdown();
        engine.awaitTermination(10, TimeUnit.SECONDS);
        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void full(String save) throws Exception {
        // A fresh start: the first callback creates the profile (3700 gold); not signed in, nothing is sent.
        expect("language before start", deliver(() -> zirk.doneLanguageCode(1)));
        check(Files.exists(profile) && gold() == 3700, "fresh profile written with 3700 gold");

        expect("reward 500", deliver(() -> zirk.doneIntMessage('w', 500, 0, 0)), "doMsgToast(Success)");
        check(gold() == 4200, "reward 500 added and saved");
        expect("reward -1", deliver(() -> zirk.doneIntMessage('w', -1, 0, 0)), "doMsgToast(Fail)");
        check(gold() == 4200, "failed reward adds nothing");

        expect("product 6", deliver(() -> zirk.doneIntMessage('z', 6, 0, 0)));
        expect("unknown kind", deliver(() -> zirk.doneIntMessage('q', 3, 0, 0)));
        check(gold() == 4200, "unknown product and kind add nothing");

        expect("purchase signed out", deliver(() -> zirk.doneIntMessage('z', 0, 0, 0)));
        check(gold() == 6200, "product 0 adds 2000");

        expect("sign in", deliver(() -> zirk.doneIsConnect(true)));
        expect("purchase signed in", deliver(() -> zirk.doneIntMessage('z', 5, 0, 0)), "doSavedGame_Save(" + save + ")");
        check(gold() == 156200, "product 5 adds 150000");
        expect("video reward", deliver(() -> zirk.doneRecvRewardADReward()), "doSavedGame_Save(" + save + ")");
        check(gold() == 156500, "video reward adds 300");

        // The cloud restore: 'g' asks for the copy (the path carries a four-byte character), 'u' reloads it.
        expect("signed in message", deliver(() -> zirk.doneGooPlayMessage(bytes("g"))), "doSavedGame_Load(" + save + ")");
        Files.writeString(profile, "{ \"currentgold\" : 777 }\n", StandardCharsets.UTF_8);
        expect("cloud copy written", deliver(() -> zirk.doneGooPlayMessage(bytes("u"))));
        String reloaded = Files.readString(profile, StandardCharsets.UTF_8);
        check(gold() == 777 && reloaded.contains("\"maxgold\""), "downloaded profile loaded and rewritten whole");
        expect("purchase after reload", deliver(() -> zirk.doneIntMessage('z', 1, 0, 0)), "doSavedGame_Save(" + save + ")");
        check(gold() == 5777, "gold counts on from the downloaded profile");

        expect("other first byte", deliver(() -> zirk.doneGooPlayMessage(bytes("x"))));
        expect("empty message", deliver(() -> zirk.doneGooPlayMessage(new byte[0])));
        expect("null message", deliver(() -> zirk.doneGooPlayMessage(null)));

        expect("sign out", deliver(() -> zirk.doneIsConnect(false)));
        expect("purchase signed out again", deliver(() -> zirk.doneIntMessage('z', 2, 0, 0)));
        check(gold() == 16777, "product 2 adds 11000");

        // Callbacks whose effects stay inside the library: none of them talks to the host.
        expect("in-app list", deliver(() -> zirk.doneInappList("a||c")));
        expect("in-app list null", deliver(() -> zirk.doneInappList(null)));
        expect("video ready", deliver(() -> zirk.doneRecvRewardAD()));
        expect("player id", deliver(() -> zirk.doneGooglePlayerId("p1")));
        expect("app pause outside a match", deliver(() -> zirk.doneAppPause()));
        expect("nation", deliver(() -> zirk.doneGooglePlayNation("KR")));
        expect("version", deliver(() -> zirk.doneVerCode(7, "1.2 \uD83D\uDE00")));
        expect("installed package", deliver(() -> MoreManager.NativeInstallPackage("com.quovant.other")));
        expect("refused promotion key", deliver(() -> MoreManager.NativeMoreSet("BAD", "webp", null, "a", "http://127.0.0.1:9/", 0, 0)));
        check(gold() == 16777, "none of them changed the gold");
    }

    private static void missing(String save) throws Exception {
        expect("reward with no toast method", deliver(() -> zirk.doneIntMessage('w', 500, 0, 0)));
        check(gold() == 4200, "the reward is paid although the toast could not be shown");
        expect("sign in", deliver(() -> zirk.doneIsConnect(true)));
        expect("purchase with a mistyped save method", deliver(() -> zirk.doneIntMessage('z', 0, 0, 0)));
        check(gold() == 6200, "the purchase is paid");
        expect("cloud load still sent", deliver(() -> zirk.doneGooPlayMessage(bytes("g"))), "doSavedGame_Load(" + save + ")");
    }
}
