package test;

import android.app.Activity;
import android.content.Intent;

// An activity that cannot start anything, as when no app on the device takes the share.
public class ThrowingActivity extends Activity {
  @Override
  public void startActivity(Intent intent) {
    throw new IllegalStateException("no activity found to handle the chooser");
  }
}
