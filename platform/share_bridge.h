#pragma once
// The bridge to Android's framework classes, with exactly the calls the share routine makes:
// find a class, construct an object of a class without arguments, read a static string field, call
// an instance or a static method, and the current activity. The Android build serves it through
// JNI; a desktop has none and shares through the clipboard instead. Arguments are passed as
// data (strings and objects), never as code or command text.
//
// Failure: a call that fails returns an empty reference (or an empty string), and lastFailure()
// then says why in one line until the next call; the caller stops what it was doing. Nothing
// throws. A void method returns an empty reference too, so callers ask lastFailure().

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A Java object or class, held by the bridge for as long as a reference to it lives.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
};
using JavaRef = std::shared_ptr<JavaObject>;

// One argument of a Java call.
using JavaValue = std::variant<std::string, JavaRef>;

class ShareBridge {
 public:
  virtual ~ShareBridge() = default;
  // The class of a full name such as "android.content.Intent".
  virtual JavaRef findClass(const std::string& fullName) = 0;
  // A new object of the named class, made by its constructor without arguments.
  virtual JavaRef newObject(const std::string& className) = 0;
  virtual std::string staticStringField(const JavaRef& javaClass, const std::string& field) = 0;
  // The method's result when it returns an object, else an empty reference.
  virtual JavaRef callMethod(const JavaRef& object, const std::string& method,
                             const std::vector<JavaValue>& args) = 0;
  virtual JavaRef callStaticMethod(const JavaRef& javaClass, const std::string& method,
                                   const std::vector<JavaValue>& args) = 0;
  // The activity the game runs in.
  virtual JavaRef currentActivity() = 0;
  // Why the most recent call failed, or empty when it succeeded.
  virtual std::string lastFailure() const = 0;
};

// A bridge that writes down every call as one line of text, for tests: objects are named
// "class:NAME", "new:NAME", "activity", or "NAME()" for a method's result.
class RecordingShareBridge : public ShareBridge {
 public:
  struct Named : JavaObject {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
  };

  JavaRef findClass(const std::string& fullName) override {
    calls.push_back("findClass " + fullName);
    failure_.clear();
    return named("class:" + fullName);
  }
  JavaRef newObject(const std::string& className) override {
    calls.push_back("new " + className);
    failure_.clear();
    return named("new:" + className);
  }
  std::string staticStringField(const JavaRef& c, const std::string& field) override {
    calls.push_back("static " + nameOf(c) + "." + field);
    failure_.clear();
    return "value:" + field;
  }
  JavaRef callMethod(const JavaRef& o, const std::string& method,
                     const std::vector<JavaValue>& args) override {
    calls.push_back("call " + nameOf(o) + "." + method + describe(args));
    return result(method);
  }
  JavaRef callStaticMethod(const JavaRef& c, const std::string& method,
                           const std::vector<JavaValue>& args) override {
    calls.push_back("static call " + nameOf(c) + "." + method + describe(args));
    return result(method);
  }
  JavaRef currentActivity() override {
    calls.push_back("activity");
    failure_.clear();
    return named("activity");
  }
  std::string lastFailure() const override { return failure_; }

  std::vector<std::string> calls;
  std::string failing;  // a method whose calls fail (return an empty reference)

 private:
  JavaRef result(const std::string& method) {
    if (failing == method) {
      failure_ = method + " failed";
      return nullptr;
    }
    failure_.clear();
    return named(method + "()");
  }

  static JavaRef named(std::string name) { return std::make_shared<Named>(std::move(name)); }
  static std::string nameOf(const JavaRef& r) {
    auto* n = dynamic_cast<const Named*>(r.get());
    return n ? n->name : "null";
  }
  static std::string describe(const std::vector<JavaValue>& args) {
    std::string s = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) s += ", ";
      if (auto* text = std::get_if<std::string>(&args[i]))
        s += "\"" + *text + "\"";
      else
        s += nameOf(std::get<JavaRef>(args[i]));
    }
    return s + ")";
  }

  std::string failure_;
};

}  // namespace platform
