#include "backends/android/jni_share_bridge.h"

#include <optional>
#include <utility>

namespace platform {
namespace {

// One JNI local reference, deleted when this goes out of scope, whatever path is taken.
template <class T = jobject>
class Local {
 public:
  Local(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;
  Local(Local&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  ~Local() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  // Hands the reference on to a new owner.
  T release() { return std::exchange(ref_, nullptr); }

 private:
  JNIEnv* env_;
  T ref_;
};

// A Java object or class held by one local reference of the thread that made it.
struct JniObject : JavaObject {
  JniObject(JNIEnv* e, jobject r) : env(e), ref(r) {}
  ~JniObject() override { env->DeleteLocalRef(ref); }
  JNIEnv* env;
  jobject ref;
};

jobject refOf(const JavaRef& r) {
  auto* o = dynamic_cast<const JniObject*>(r.get());
  return o ? o->ref : nullptr;
}

std::string slashed(std::string name) {
  for (char& c : name)
    if (c == '.') c = '/';
  return name;
}

// Java strings are UTF-16; ours are UTF-8. NewStringUTF would want modified UTF-8, which differs
// for NUL and characters outside the BMP, so the conversion is done here in full.
std::u16string toUtf16(const std::string& s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
    } else {
      cp = len == 1 ? c : c & (0x7F >> len);
      for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
      i += len;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string toUtf8(const char16_t* s, jsize n) {
  std::string out;
  for (jsize i = 0; i < n; ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace

JniShareBridge::JniShareBridge(std::function<JNIEnv*()> env,
                               std::function<jobject(JNIEnv*)> activity)
    : env_(std::move(env)), activity_(std::move(activity)) {}

bool JniShareBridge::failed(JNIEnv* env, const std::string& during) {
  if (!env->ExceptionCheck()) return false;
  Local<jthrowable> error(env, env->ExceptionOccurred());
  env->ExceptionClear();
  std::string what = during;
  // The exception's own toString(), e.g. "java.lang.ClassNotFoundException: android.Foo".
  Local<jclass> throwable(env, env->FindClass("java/lang/Throwable"));
  if (throwable) {
    jmethodID toString = env->GetMethodID(throwable.get(), "toString", "()Ljava/lang/String;");
    if (toString) {
      Local<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(error.get(), toString)));
      if (text && !env->ExceptionCheck()) {
        const jchar* chars = env->GetStringChars(text.get(), nullptr);
        if (chars) {
          what += ": " + toUtf8(reinterpret_cast<const char16_t*>(chars),
                                env->GetStringLength(text.get()));
          env->ReleaseStringChars(text.get(), chars);
        }
      }
    }
  }
  // Describing the exception must not leave another one pending.
  env->ExceptionClear();
  fail(what);
  return true;
}

JavaRef JniShareBridge::wrap(JNIEnv* env, jobject local) {
  if (!local) return nullptr;
  return std::make_shared<JniObject>(env, local);
}

JavaRef JniShareBridge::findClass(const std::string& fullName) {
  lastFailure_.clear();
  JNIEnv* env = env_();
  Local<jclass> c(env, env->FindClass(slashed(fullName).c_str()));
  if (failed(env, "finding class " + fullName) || !c) {
    if (lastFailure_.empty()) fail("no class " + fullName);
    return nullptr;
  }
  return wrap(env, c.release());
}

JavaRef JniShareBridge::newObject(const std::string& className) {
  lastFailure_.clear();
  JNIEnv* env = env_();
  Local<jclass> c(env, env->FindClass(slashed(className).c_str()));
  if (failed(env, "finding class " + className) || !c) return nullptr;
  jmethodID init = env->GetMethodID(c.get(), "<init>", "()V");
  if (failed(env, className + " has no constructor without arguments") || !init) return nullptr;
  Local<jobject> o(env, env->NewObject(c.get(), init));
  if (failed(env, "constructing " + className) || !o) return nullptr;
  return wrap(env, o.release());
}

std::string JniShareBridge::staticStringField(const JavaRef& javaClass, const std::string& field) {
  lastFailure_.clear();
  JNIEnv* env = env_();
  auto c = static_cast<jclass>(refOf(javaClass));
  if (!c) {
    fail("reading " + field + " of no class");
    return {};
  }
  jfieldID id = env->GetStaticFieldID(c, field.c_str(), "Ljava/lang/String;");
  if (failed(env, "finding static field " + field) || !id) return {};
  Local<jstring> value(env, static_cast<jstring>(env->GetStaticObjectField(c, id)));
  if (failed(env, "reading static field " + field)) return {};
  if (!value) {
    fail("static field " + field + " is null");
    return {};
  }
  const jchar* chars = env->GetStringChars(value.get(), nullptr);
  if (failed(env, "reading static field " + field) || !chars) return {};
  std::string text =
      toUtf8(reinterpret_cast<const char16_t*>(chars), env->GetStringLength(value.get()));
  env->ReleaseStringChars(value.get(), chars);
  return text;
}

JavaRef JniShareBridge::callMethod(const JavaRef& object, const std::string& method,
                                   const std::vector<JavaValue>& args) {
  return call(object, /*isStatic=*/false, method, args);
}

JavaRef JniShareBridge::callStaticMethod(const JavaRef& javaClass, const std::string& method,
                                         const std::vector<JavaValue>& args) {
  return call(javaClass, /*isStatic=*/true, method, args);
}

// Finds the public method of that name whose parameters accept the arguments (preferring exact
// parameter classes, as Java's own overload choice mostly does) through reflection, so that the
// caller needs no JNI signature, and calls it.
JavaRef JniShareBridge::call(const JavaRef& target, bool isStatic, const std::string& method,
                             const std::vector<JavaValue>& args) {
  lastFailure_.clear();
  JNIEnv* env = env_();
  jobject self = refOf(target);
  if (!self) {
    fail("calling " + method + " on nothing");
    return nullptr;
  }

  // The arguments as Java objects, and their classes.
  std::vector<Local<jobject>> owned;  // the strings made here
  std::vector<jvalue> values(args.size());
  std::vector<Local<jclass>> argClasses;
  for (std::size_t i = 0; i < args.size(); ++i) {
    jobject value = nullptr;
    if (auto* text = std::get_if<std::string>(&args[i])) {
      std::u16string utf16 = toUtf16(*text);
      owned.emplace_back(env, env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                             static_cast<jsize>(utf16.size())));
      if (failed(env, "making a string for " + method)) return nullptr;
      value = owned.back().get();
    } else {
      value = refOf(std::get<JavaRef>(args[i]));
      if (!value) {
        fail("argument " + std::to_string(i + 1) + " of " + method + " is no object");
        return nullptr;
      }
    }
    values[i].l = value;
    argClasses.emplace_back(env, env->GetObjectClass(value));
  }

  Local<jclass> owner(
      env, isStatic ? static_cast<jclass>(env->NewLocalRef(self)) : env->GetObjectClass(self));
  Local<jclass> classClass(env, env->FindClass("java/lang/Class"));
  Local<jclass> methodClass(env, env->FindClass("java/lang/reflect/Method"));
  Local<jclass> modifierClass(env, env->FindClass("java/lang/reflect/Modifier"));
  if (failed(env, "finding the reflection classes")) return nullptr;
  jmethodID getMethods =
      env->GetMethodID(classClass.get(), "getMethods", "()[Ljava/lang/reflect/Method;");
  jmethodID getName = env->GetMethodID(methodClass.get(), "getName", "()Ljava/lang/String;");
  jmethodID getParameterTypes =
      env->GetMethodID(methodClass.get(), "getParameterTypes", "()[Ljava/lang/Class;");
  jmethodID getReturnType =
      env->GetMethodID(methodClass.get(), "getReturnType", "()Ljava/lang/Class;");
  jmethodID getModifiers = env->GetMethodID(methodClass.get(), "getModifiers", "()I");
  jmethodID isStaticModifier = env->GetStaticMethodID(modifierClass.get(), "isStatic", "(I)Z");
  jmethodID classGetName = env->GetMethodID(classClass.get(), "getName", "()Ljava/lang/String;");
  if (failed(env, "looking up reflection methods")) return nullptr;

  Local<jobjectArray> methods(
      env, static_cast<jobjectArray>(env->CallObjectMethod(owner.get(), getMethods)));
  if (failed(env, "listing the methods for " + method) || !methods) return nullptr;

  const std::u16string wanted = toUtf16(method);
  std::optional<Local<jobject>> best;
  int bestScore = -1;
  const jsize count = env->GetArrayLength(methods.get());
  for (jsize m = 0; m < count; ++m) {
    Local<jobject> candidate(env, env->GetObjectArrayElement(methods.get(), m));
    if (failed(env, "listing the methods for " + method)) return nullptr;
    Local<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(candidate.get(), getName)));
    if (failed(env, "reading a method's name") || !name) return nullptr;
    const jsize length = env->GetStringLength(name.get());
    if (length != static_cast<jsize>(wanted.size())) continue;
    std::u16string actual(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(name.get(), 0, length, reinterpret_cast<jchar*>(actual.data()));
    if (failed(env, "reading a method's name")) return nullptr;
    if (actual != wanted) continue;
    jint modifiers = env->CallIntMethod(candidate.get(), getModifiers);
    if (failed(env, "reading a method's modifiers")) return nullptr;
    jboolean staticOne =
        env->CallStaticBooleanMethod(modifierClass.get(), isStaticModifier, modifiers);
    if (failed(env, "reading a method's modifiers")) return nullptr;
    if (static_cast<bool>(staticOne) != isStatic) continue;
    Local<jobjectArray> params(
        env, static_cast<jobjectArray>(env->CallObjectMethod(candidate.get(), getParameterTypes)));
    if (failed(env, "reading a method's parameters") || !params) return nullptr;
    if (env->GetArrayLength(params.get()) != static_cast<jsize>(args.size())) continue;
    int score = 0;
    bool fits = true;
    for (std::size_t i = 0; i < args.size() && fits; ++i) {
      Local<jclass> param(env, static_cast<jclass>(env->GetObjectArrayElement(
                                   params.get(), static_cast<jsize>(i))));
      if (failed(env, "reading a method's parameters")) return nullptr;
      fits = env->IsAssignableFrom(argClasses[i].get(), param.get());
      if (fits && env->IsSameObject(argClasses[i].get(), param.get())) ++score;
    }
    if (fits && score > bestScore) {
      bestScore = score;
      best.emplace(std::move(candidate));
    }
  }
  if (!best) {
    fail("no public " + std::string(isStatic ? "static " : "") + "method " + method + " takes " +
         std::to_string(args.size()) + " such arguments");
    return nullptr;
  }

  jmethodID id = env->FromReflectedMethod(best->get());
  Local<jclass> returns(env,
                        static_cast<jclass>(env->CallObjectMethod(best->get(), getReturnType)));
  if (failed(env, "resolving " + method) || !id || !returns) return nullptr;
  Local<jstring> returnName(
      env, static_cast<jstring>(env->CallObjectMethod(returns.get(), classGetName)));
  if (failed(env, "resolving " + method) || !returnName) return nullptr;
  const jsize rl = env->GetStringLength(returnName.get());
  std::u16string rn(static_cast<std::size_t>(rl), u'\0');
  env->GetStringRegion(returnName.get(), 0, rl, reinterpret_cast<jchar*>(rn.data()));
  if (failed(env, "resolving " + method)) return nullptr;

  jmethodID isPrimitive = env->GetMethodID(classClass.get(), "isPrimitive", "()Z");
  if (failed(env, "resolving " + method) || !isPrimitive) return nullptr;
  const bool primitive = env->CallBooleanMethod(returns.get(), isPrimitive);
  if (failed(env, "resolving " + method)) return nullptr;
  if (rn == u"void") {
    if (isStatic)
      env->CallStaticVoidMethodA(owner.get(), id, values.data());
    else
      env->CallVoidMethodA(self, id, values.data());
    failed(env, method);
    return nullptr;
  }
  if (primitive) {
    // Nothing the game calls returns a primitive; say so rather than misread its result.
    fail(method + " returns a " + toUtf8(rn.data(), rl) + ", which the bridge does not read");
    return nullptr;
  }
  Local<jobject> result(env, isStatic ? env->CallStaticObjectMethodA(owner.get(), id, values.data())
                                      : env->CallObjectMethodA(self, id, values.data()));
  if (failed(env, method)) return nullptr;
  return wrap(env, result.release());
}

JavaRef JniShareBridge::currentActivity() {
  lastFailure_.clear();
  JNIEnv* env = env_();
  Local<jobject> activity(env, activity_(env));
  if (failed(env, "getting the current activity")) return nullptr;
  if (!activity) {
    fail("there is no current activity");
    return nullptr;
  }
  return wrap(env, activity.release());
}

}  // namespace platform
