package test;

import android.app.Activity;

// Runs the share routine with no android.content.Intent on the class path: each share ends
// cleanly with one log line and releases its guard, and a second share is not blocked.
//   java -cp CLASSES-WITHOUT-INTENT test.MissingClassTest LIBRARY
public final class MissingClassTest {
  public static void main(String[] args) {
    System.load(args[0]);
    String report = NativeShare.share(new Object[] {new Activity(), new Activity()}, "https://example.org");
    System.out.print(report);
    String[] lines = report.split("\n");
    boolean ok = lines.length == 2;
    for (int i = 0; ok && i < lines.length; i++) {
      ok = lines[i].startsWith("share " + (i + 1) + ": guarded=1 released=1 | The share sheet could not be "
              + "started: finding class android.content.Intent: java.lang.NoClassDefFoundError");
    }
    System.out.println(ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
    System.exit(ok ? 0 : 1);
  }
}
