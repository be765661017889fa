package test;

import android.app.Activity;
import android.content.Intent;

// Runs the game's share routine through the JNI bridge against the stand-in Android classes and
// checks what they recorded. Exits non-zero, naming the first check that failed.
//   java -cp CLASSES test.ShareBridgeTest LIBRARY
public final class ShareBridgeTest {
  static final String URL = "https://example.org/store/quillmaze?id=1&ref=\u00e9t\u00e9";
  static int failures = 0;

  static void check(boolean ok, String what) {
    if (!ok) {
      System.out.println("FAILED: " + what);
      failures++;
    }
  }

  public static void main(String[] args) {
    System.load(args[0]);

    // A share that works: one chooser started, holding the share intent.
    Activity activity = new Activity();
    String report = NativeShare.share(new Object[] {activity}, URL);
    System.out.print(report);
    check(report.equals("share 1: guarded=1 released=1\n"), "a clean share logs nothing: " + report);
    check(activity.started.size() == 1, "startActivity got one intent");
    Intent chooser = activity.started.get(0);
    check(Intent.ACTION_CHOOSER.equals(chooser.action), "the started intent is the chooser");
    check("Share your high score".equals(String.valueOf(chooser.extras.get(Intent.EXTRA_TITLE))),
        "the chooser's title");
    Intent intent = (Intent) chooser.extras.get(Intent.EXTRA_INTENT);
    check(intent != null, "the chooser wraps the share intent");
    check(Intent.ACTION_SEND.equals(intent.action), "action ACTION_SEND");
    check("text/plain".equals(intent.type), "type text/plain");
    check("Try Zephiro game \n".equals(intent.extras.get(Intent.EXTRA_SUBJECT)), "the subject");
    check(("Get the Quillmaze Game from the link below. \nCheers\n\n" + URL)
            .equals(intent.extras.get(Intent.EXTRA_TEXT)),
        "the text with the store address: " + intent.extras.get(Intent.EXTRA_TEXT));
    check(String.join(",", Intent.calls)
            .equals("new,setAction android.intent.action.SEND,setType text/plain,"
                + "putExtra(String) android.intent.extra.SUBJECT,"
                + "putExtra(String) android.intent.extra.TEXT,"
                + "createChooser Share your high score,new"),
        "the calls in order: " + Intent.calls);

    // startActivity throws: the routine ends cleanly with one line, and the next share works.
    Activity after = new Activity();
    report = NativeShare.share(new Object[] {new ThrowingActivity(), after}, URL);
    System.out.print(report);
    String[] lines = report.split("\n");
    check(lines.length == 2, "two shares reported");
    check(lines[0].startsWith("share 1: guarded=1 released=1 | The share sheet could not be started: "
            + "startActivity: java.lang.IllegalStateException: no activity found"),
        "the throwing share ends cleanly with one line: " + lines[0]);
    check(lines[0].indexOf(" | ") == lines[0].lastIndexOf(" | "), "one log line only");
    check(lines.length > 1 && lines[1].equals("share 2: guarded=1 released=1"), "the second share is clean");
    check(after.started.size() == 1, "the second share started its chooser");

    // Many shares in one native call: every local reference must be released, or the checked
    // JNI of the test's JVM (-Xcheck:jni) warns about the growing count.
    Object[] many = new Object[64];
    for (int i = 0; i < many.length; i++) many[i] = (i % 2 == 0) ? new Activity() : new ThrowingActivity();
    report = NativeShare.share(many, URL);
    check(report.split("\n").length == many.length, "every share of many reported");
    check(!report.contains("released=0"), "the guard released after every share");

    System.out.println(failures == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed");
    System.exit(failures == 0 ? 0 : 1);
  }
}
