# Sourced by the scripts that install Debian packages. missing_packages PACKAGE... prints, one a
# line, those of the packages (name or name:architecture) that dpkg does not have installed.
missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      echo "$package"
  done
}
