#!/usr/bin/env bash
# Installs the Debian 12 packages the program and its tests need, only those missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6xml6 libqt6printsupport6
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
    libssl-dev libcurl4-openssl-dev libxlsxwriter-dev libfreexl-dev libzip-dev
    libgtest-dev googletest
    fonts-dejavu-core
    # The tests read PDFs and mail as their readers do: poppler's tools and Python's email package.
    poppler-utils python3
    # Workbook fixtures are made, and workbooks we write are read back, by Python's spreadsheet
    # libraries.
    python3-openpyxl python3-xlwt
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
