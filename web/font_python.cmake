# QM_FONT_PYTHON: the Python that has fontTools, the one Debian's pyftsubset (package fonttools)
# runs on; empty when that is not installed.
find_program(QM_PYFTSUBSET pyftsubset)
set(QM_FONT_PYTHON "")
if(QM_PYFTSUBSET)
  file(STRINGS ${QM_PYFTSUBSET} qm_font_shebang LIMIT_COUNT 1)
  string(REGEX REPLACE "^#! *([^ ]+).*" "\\1" QM_FONT_PYTHON "${qm_font_shebang}")
endif()
