#include "layer_table.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {

namespace {

// The names in backticks of a table cell, in order.
std::vector<std::string> ticked(const std::string& cell) {
  std::vector<std::string> out;
  static const std::regex name("`([^`]+)`");
  for (std::sregex_iterator it(cell.begin(), cell.end(), name), end; it != end; ++it)
    out.push_back((*it)[1].str());
  return out;
}

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  while (std::getline(in, cell, '|')) out.push_back(cell);
  if (!out.empty() && out.back().find_first_not_of(" \t\r") == std::string::npos) out.pop_back();
  return out;
}

Row rowOf(const std::string& folderCell, const std::string& ruleCell) {
  Row row;
  row.folders = ticked(folderCell);
  std::string::size_type but = ruleCell.find(" but ");
  std::string allows = ruleCell.substr(0, but);
  row.everything = allows.find("everything") != std::string::npos;
  row.allowed = ticked(allows);
  if (but != std::string::npos) row.refused = ticked(ruleCell.substr(but));
  return row;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool matches(const std::vector<std::string>& prefixes, const std::string& path) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](const std::string& p) { return startsWith(path, p); });
}

bool isBuildTree(const std::string& name) {
  return name.empty() || name[0] == '.' || startsWith(name, "build") || name == "node_modules";
}

bool isSource(const fs::path& p) {
  return p.extension() == ".cpp" || p.extension() == ".h";
}

// The row that governs files of `folder` ("backends/sdl/"), or nullptr.
const Row* rowFor(const Layout& layout, const std::string& folder, std::string& rowFolder) {
  const Row* best = nullptr;
  for (const Row& row : layout.rows)
    for (const std::string& f : row.folders)
      if (startsWith(folder, f) && f.size() > rowFolder.size()) {
        best = &row;
        rowFolder = f;
      }
  return best;
}

std::string describe(const Row& row) {
  std::string out = row.everything ? "everything" : "";
  for (const std::string& a : row.allowed) out += (out.empty() ? "" : ", ") + a;
  if (out.empty()) out = "nothing of ours";
  for (std::size_t i = 0; i < row.refused.size(); ++i)
    out += (i == 0 ? " but not " : ", ") + row.refused[i];
  return out;
}

void checkFile(const fs::path& root, const fs::path& file, const Layout& layout,
               std::vector<std::string>& out) {
  std::string rel = fs::relative(file, root).generic_string();
  std::string folder = fs::path(rel).parent_path().generic_string() + "/";
  std::string rowFolder;
  const Row* row = rowFor(layout, folder, rowFolder);
  if (!row) {
    out.push_back(rel + ": its folder " + folder + " has no row in the layer table");
    return;
  }
  std::ifstream in(file);
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch m;
    if (!std::regex_search(line, m, include)) continue;
    std::string target = m[1].str();
    // Root-relative as the project writes them; otherwise beside the including file.
    if (!fs::exists(root / target)) {
      if (!fs::exists(file.parent_path() / target)) continue;  // not ours
      target = folder + target;
    }
    std::string targetFolder = fs::path(target).parent_path().generic_string() + "/";
    bool ok = !matches(row->refused, target) &&
              (targetFolder == folder || row->everything || matches(row->allowed, target));
    if (!ok)
      out.push_back(rel + ":" + std::to_string(number) + " includes " + target + ", but " +
                    rowFolder + " may include " + describe(*row));
  }
}

}  // namespace

std::optional<Layout> readLayout(const std::string& readme, std::string& error) {
  std::stringstream in(readme);
  std::string line;
  bool inLayout = false;
  enum class Table { None, Listed, Arrows } table = Table::None;
  Layout layout;
  while (std::getline(in, line)) {
    if (startsWith(line, "## ")) inLayout = line == "## Layout";
    if (!inLayout) continue;
    if (!startsWith(line, "|")) {
      table = Table::None;
      continue;
    }
    std::vector<std::string> c = cells(line);
    if (table == Table::None) {
      if (line.find("what lives there") != std::string::npos) table = Table::Listed;
      if (line.find("may include") != std::string::npos) table = Table::Arrows;
      continue;
    }
    if (c.size() < 2 || startsWith(line, "|---")) continue;
    if (table == Table::Listed) {
      for (const std::string& f : ticked(c[0])) layout.listed.push_back(f);
    } else {
      layout.rows.push_back(rowOf(c[0], c[1]));
    }
  }
  if (layout.listed.empty())
    error = "no \"| folder | what lives there |\" table under ## Layout";
  else if (layout.rows.empty())
    error = "no \"| folder | may include |\" table under ## Layout";
  if (!error.empty()) return std::nullopt;
  return layout;
}

std::vector<std::string> violations(const fs::path& root, const Layout& layout) {
  std::vector<std::string> out;
  std::set<std::string> folders;
  for (const auto& top : fs::directory_iterator(root)) {
    std::string name = top.path().filename().string();
    if (!top.is_directory() || isBuildTree(name)) continue;
    // A folder that only holds folders (backends/) is listed by them.
    bool holdsFiles = false;
    for (const auto& e : fs::directory_iterator(top.path())) holdsFiles |= e.is_regular_file();
    if (holdsFiles) folders.insert(name + "/");
    if (name == "app" || name == "backends")
      for (const auto& sub : fs::directory_iterator(top.path()))
        if (sub.is_directory()) folders.insert(name + "/" + sub.path().filename().string() + "/");
  }
  for (const std::string& f : folders)
    if (std::find(layout.listed.begin(), layout.listed.end(), f) == layout.listed.end())
      out.push_back(f + " is not in the layout table");

  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_directory() && isBuildTree(it->path().filename().string())) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && isSource(it->path())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) checkFile(root, f, layout, out);
  return out;
}

}  // namespace layers
