package test;

// The entry into the native half of the test, kept apart from any Android class so that the
// missing-class run loads it without one.
final class NativeShare {
  private NativeShare() {}

  // Shares once with each activity, in order; returns one report line a share.
  static native String share(Object[] activities, String storeUrl);
}
