#pragma once
// Input scripts: a level's solution, a wrong attempt, or any walk through the game, as text.
// One step or check a line; "#" starts a comment. Every step goes through the engine's input
// path as a player's would (see README.md for the whole language):
//
//   tap Level6/Plus x35          click an object (path or unique name), 35 times
//   press Level41/Hold           finger 1 down on it and held
//   press 2 Level119/Right       finger 2 down on it and held (fingers 1 to 10); a finger that
//                                is already down cannot press again
//   release [2]                  finger 1 (or 2) up where it is
//   hold Level41/Hold 110        press, wait 110 frames, release (taps, holds, typing and
//                                drags are finger 1's, which must be up)
//   type Level24/Field "87"      click the field, type the text, press Enter
//   tap touch Level6/Plus        "touch" after tap, press, hold, type or drag: the finger is a
//                                touch, not the mouse; "type touch" taps the field, then the
//                                on-screen keyboard's keys for the text, then its Enter
//   scrub 0 -200                 a touch rubbed to and fro across the canvas point, four
//                                strokes of 300 units in 0.4 s: the scrub that counts as a shake
//   key back                     a key: back, enter, backspace, a
//   shake                        one frame of a hard shake, then the device at rest
//   drag Level8/Sun to 600 0     press on it, move to the canvas point, release
//   drag Chick onto Water        the same, to another object's centre
//   wait 70                      step 70 frames
//   expect shown TruePanel       checks: shown, hidden, key K = V, log "line", text O "s"
//
// Frames are 1/60 s each.

#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace engine {
class LogCapture;
}

namespace app {

class HeadlessGame;

struct ScriptStep {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
  bool touch = false;  // the step's finger is a touch ("tap touch X")
};

struct ScriptOutcome {
  enum class Kind { Passed, CheckFailed, BadScript } kind = Kind::Passed;
  int line = 0;
  std::string message;  // "line 12: expected TruePanel shown, but it is hidden"
};

// Reads a script; a line that is not a known step is a BadScript outcome naming the line.
ScriptOutcome parseScript(std::istream& in, std::vector<ScriptStep>& steps);
ScriptOutcome parseScriptText(const std::string& text, std::vector<ScriptStep>& steps);

// The language's verbs, in the order of its table, each with the shape of its line
// ("tap [touch] OBJECT [xN]").
struct ScriptVerb {
  std::string name;
  std::string usage;
};
std::vector<ScriptVerb> scriptVerbs();

// The texts of the script's log checks: all that a capture for it needs to keep.
std::set<std::string, std::less<>> logLinesChecked(const std::vector<ScriptStep>& steps);

// Runs the steps on the game's current scene, stopping at the first failed check.
// `log` must have been capturing since before the steps that the log checks look for.
ScriptOutcome runScript(HeadlessGame& game, const std::vector<ScriptStep>& steps,
                        const engine::LogCapture& log);

}  // namespace app
