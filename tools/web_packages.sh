#!/usr/bin/env bash
# Installs the Debian packages the browser build needs and makes Debian's source packages
# reachable for tools/web_deps.sh. Safe to run again: what is present is left alone.
set -euo pipefail

packages=(
  emscripten chromium python3-websocket dpkg-dev gzip
  fonts-dejavu-core nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

# apt-get source needs a deb-src line; add one for the mirror already configured, only when
# no source entry exists at all.
need_update=0
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  main_list=/etc/apt/sources.list.d/debian.sources
  if [ -f "$main_list" ]; then
    echo "web: adding source entries for the mirrors of $main_list"
    sed -e 's/^Types: deb$/Types: deb-src/' "$main_list" |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kavo-web-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    echo "web: adding source entries for the mirrors of /etc/apt/sources.list"
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kavo-web-src.list >/dev/null
  else
    echo "web: no apt source list found; cannot add a deb-src entry" >&2
    exit 1
  fi
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ] || [ "$need_update" -eq 1 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
