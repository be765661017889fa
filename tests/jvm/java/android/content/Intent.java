package android.content;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

// A stand-in for Android's Intent under its real name: the fields and methods the game's share
// routine uses, each recording what it receives.
public class Intent {
  public static final String ACTION_SEND = "android.intent.action.SEND";
  public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
  public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
  public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
  public static final String EXTRA_TITLE = "android.intent.extra.TITLE";

  // Every call on any intent, in order.
  public static final List<String> calls = new ArrayList<>();

  public String action;
  public String type;
  public final Map<String, Object> extras = new LinkedHashMap<>();

  public Intent() {
    calls.add("new");
  }

  public Intent setAction(String action) {
    calls.add("setAction " + action);
    this.action = action;
    return this;
  }

  public Intent setType(String type) {
    calls.add("setType " + type);
    this.type = type;
    return this;
  }

  public Intent putExtra(String name, String value) {
    calls.add("putExtra(String) " + name);
    extras.put(name, value);
    return this;
  }

  // Overloads as the real class has them; the bridge must pick the one that takes a String.
  public Intent putExtra(String name, CharSequence value) {
    calls.add("putExtra(CharSequence) " + name);
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, int value) {
    calls.add("putExtra(int) " + name);
    extras.put(name, value);
    return this;
  }

  public static Intent createChooser(Intent target, CharSequence title) {
    calls.add("createChooser " + title);
    Intent chooser = new Intent();
    chooser.action = ACTION_CHOOSER;
    chooser.extras.put(EXTRA_INTENT, target);
    chooser.extras.put(EXTRA_TITLE, title);
    return chooser;
  }
}
