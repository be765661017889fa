#pragma once
// The layer table of the README's Layout section as data, and a check of a source tree's
// #include lines against it. The README is the one place the arrows are written: the table a
// reader sees is the table the test keeps.
//
// A row of the "may include" table names folders (`engine/`) or files (`platform/x.h`) in
// backticks: "everything" allows all, the names after "but" are refused, and "nothing of ours"
// allows none. A file always includes its own folder's files (and those of no other folder
// unless its row says so); the row of the longest folder that holds the file applies.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace layers {

struct Row {
  std::vector<std::string> folders;  // "app/desktop/"
  bool everything = false;
  std::vector<std::string> allowed;  // prefixes of included paths
  std::vector<std::string> refused;  // prefixes refused even under `everything`
};

struct Layout {
  std::vector<std::string> listed;  // the folders the "what lives there" table names
  std::vector<Row> rows;            // the "may include" table
};

// The two tables of the "## Layout" section of a README, or a line saying what is missing.
std::optional<Layout> readLayout(const std::string& readme, std::string& error);

// One line per include that the table does not allow, per source folder that has no row, and
// per folder of the tree the layout table does not list ("file:line includes x: ..."). The
// tree's folders are its top-level ones and those of app/ and backends/; hidden folders and
// build trees (build*) are not part of it, and a folder that holds only folders is listed by
// them.
std::vector<std::string> violations(const std::filesystem::path& root, const Layout& layout);

}  // namespace layers
