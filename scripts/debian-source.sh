# Fetching Debian's own source packages, for the scripts that build a library from source
# (nothing but Debian's archive can be downloaded here). Sourced, not run.

# apt-get source needs the deb-src lines of the mirror that apt already uses.
debian_source_enable() {
  if ! apt-get source --download-only --print-uris zlib >/dev/null 2>&1; then
    echo "Adding deb-src lines for apt's mirror" >&2
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
    fi
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > /etc/apt/sources.list.d/quillmaze-src.list
    fi
    apt-get update -qq
  fi
}

debian_source_fetch() {  # FOLDER PACKAGE=VERSION -> unpacked source folder, on stdout
  local folder=$1 source=$2 name=${2%%=*}
  (cd "$folder" && apt-get source -qq --download-only "$source" >&2 &&
     dpkg-source --no-check -x "$(ls "${name}"_*.dsc | head -1)" "$name" >/dev/null)
  echo "$folder/$name"
}
