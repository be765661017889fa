package android.app;

import android.content.Intent;
import java.util.ArrayList;
import java.util.List;

// A stand-in for Android's Activity under its real name: it records the intents it is asked to
// start.
public class Activity {
  public final List<Intent> started = new ArrayList<>();

  public void startActivity(Intent intent) {
    started.add(intent);
  }
}
