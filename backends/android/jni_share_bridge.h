#pragma once
// The share bridge over JNI: the Android build hands it the thread's JNIEnv and the current
// activity (SDL's Android glue gives both); the desktop builds it only for the JVM test, which
// stands in for Android's classes.
//
// Every JNI call is followed by a check for a pending Java exception. A call that raised one, or
// found no class, field or method, clears the exception, remembers a one-line description
// (lastFailure) and returns an empty reference, so the share routine stops where it is. Each
// object the bridge hands out owns one JNI local reference, deleted when the last JavaRef to it
// goes; the bridge itself keeps none between calls.

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/share_bridge.h"

namespace platform {

class JniShareBridge : public ShareBridge {
 public:
  // `env` gives the calling thread's JNIEnv; `activity` a new local reference to the current
  // activity (or null when there is none). The bridge must outlive the JavaRefs it returned.
  JniShareBridge(std::function<JNIEnv*()> env, std::function<jobject(JNIEnv*)> activity);

  JavaRef findClass(const std::string& fullName) override;
  JavaRef newObject(const std::string& className) override;
  std::string staticStringField(const JavaRef& javaClass, const std::string& field) override;
  JavaRef callMethod(const JavaRef& object, const std::string& method,
                     const std::vector<JavaValue>& args) override;
  JavaRef callStaticMethod(const JavaRef& javaClass, const std::string& method,
                           const std::vector<JavaValue>& args) override;
  JavaRef currentActivity() override;
  std::string lastFailure() const override { return lastFailure_; }

 private:
  JavaRef call(const JavaRef& target, bool isStatic, const std::string& method,
               const std::vector<JavaValue>& args);
  JavaRef wrap(JNIEnv* env, jobject local);
  // True, with the exception cleared and described, when one is pending.
  bool failed(JNIEnv* env, const std::string& during);
  void fail(const std::string& why) { lastFailure_ = why; }

  std::function<JNIEnv*()> env_;
  std::function<jobject(JNIEnv*)> activity_;
  std::string lastFailure_;
};

}  // namespace platform
