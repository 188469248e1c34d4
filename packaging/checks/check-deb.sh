#!/bin/sh
# Checks of the built packages: lintian finds no error, every installed file is in the right
# package at its path with a sane mode, nothing lies outside the standard prefixes, the
# command-line package pulls no GUI toolkit, the desktop package depends on it and on a
# Chinese font, the maintainer scripts reload udev, and the programs unpacked into a temporary
# root answer --help and --version.
#   check-deb.sh CLI_PACKAGE.deb GUI_PACKAGE.deb
set -eu
cli_deb=$1
gui_deb=$2
fail() { echo "$1" >&2; exit 1; }
here=$(dirname "$(readlink -f "$0")")
version=$(dpkg-deb -f "$cli_deb" Version)
[ "$(dpkg-deb -f "$cli_deb" Package)" = dsp4620-cli ] || fail "$cli_deb is not dsp4620-cli"
[ "$(dpkg-deb -f "$gui_deb" Package)" = dsp4620 ] || fail "$gui_deb is not dsp4620"
[ "$(dpkg-deb -f "$gui_deb" Version)" = "$version" ] || fail "the two packages differ in version"

for deb in "$cli_deb" "$gui_deb"; do
    # Lintian: errors fail; warnings are printed (the kept ones are explained in
    # packaging/lintian-warnings.txt, and an unexplained one fails too).
    report=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
    printf '%s\n' "$report" | grep -E '^[EW]:' || true
    printf '%s\n' "$report" | grep -qE '^E:' && fail "$deb: lintian found errors"
    for tag in $(printf '%s\n' "$report" | sed -nE 's/^W: [^ ]+: ([a-z0-9-]+).*/\1/p' | sort -u); do
        grep -qE "^$tag( |\$)" "$here/../lintian-warnings.txt" ||
            fail "$deb: lintian warning $tag is not explained in packaging/lintian-warnings.txt"
    done
    for field in Package Version Section Maintainer Depends Architecture Description; do
        [ -n "$(dpkg-deb -f "$deb" $field)" ] || fail "$deb: control field $field is empty"
    done
    list=$(dpkg-deb -c "$deb")
    outside=$(printf '%s\n' "$list" | awk '{print $NF}' |
        grep -vE '^\./(usr/(bin|share|lib/udev|lib/systemd/user)(/|$)|usr/?$|usr/lib/?$|usr/lib/systemd/?$|$)' || true)
    [ -z "$outside" ] || fail "$deb: files outside the standard prefixes: $outside"
    printf '%s\n' "$list" | awk '{print $1}' | grep -qE '^.{7}(.w.|..[st])' && fail "$deb: a world-writable file"
    printf '%s\n' "$list" | grep -q ' root/root ' || fail "$deb: files are not owned by root"
done

cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
gui_depends=$(dpkg-deb -f "$gui_deb" Depends)
printf '%s\n' "$cli_depends" | grep -q 'libudev1' || fail "dsp4620-cli does not depend on libudev"
printf '%s\n' "$cli_depends" | grep -qiE 'qt|libx|libgl|fontconfig' &&
    fail "dsp4620-cli pulls a GUI library: $cli_depends"
printf '%s\n' "$gui_depends" | grep -q 'libqt6widgets6' || fail "dsp4620 lacks the Qt libraries"
printf '%s\n' "$gui_depends" | grep -qF "dsp4620-cli (= $version)" ||
    fail "dsp4620 does not depend on dsp4620-cli of its version"
printf '%s\n' "$gui_depends" | grep -qE 'fonts-noto-cjk|fonts-wqy-microhei' ||
    fail "dsp4620 brings no Chinese font"

# Which file goes in which package.
expect() { # PACKAGE MODE PATH
    dpkg-deb -c "$1" | awk '{print $1, $NF}' | grep -qE "^$2 \./$3\$" || fail "$1: missing $3 ($2)"
}
absent() { # PACKAGE PATH
    dpkg-deb -c "$1" | awk '{print $NF}' | grep -qE "^\./$2\$" && fail "$1: $2 belongs to the other package"
    return 0
}
app=org.dsp4620.Dsp4620
expect "$cli_deb" -rwxr-xr-x usr/bin/dsp4620-cli
expect "$cli_deb" -rw-r--r-- usr/share/man/man1/dsp4620-cli.1.gz
expect "$cli_deb" -rw-r--r-- usr/share/bash-completion/completions/dsp4620-cli
expect "$cli_deb" -rw-r--r-- usr/lib/udev/rules.d/60-dsp4620.rules
expect "$cli_deb" -rw-r--r-- usr/share/doc/dsp4620-cli/copyright
expect "$cli_deb" -rw-r--r-- usr/share/doc/dsp4620-cli/changelog.gz
expect "$cli_deb" -rw-r--r-- usr/share/doc/dsp4620-cli/remote-api.md
for unit in "$here"/../systemd/*.service; do
    [ -f "$unit" ] || continue
    expect "$cli_deb" -rw-r--r-- "usr/lib/systemd/user/$(basename "$unit")"
done
absent "$cli_deb" usr/bin/dsp4620
absent "$cli_deb" "usr/share/applications/$app.desktop"

expect "$gui_deb" -rwxr-xr-x usr/bin/dsp4620
expect "$gui_deb" -rw-r--r-- "usr/share/applications/$app.desktop"
expect "$gui_deb" -rw-r--r-- "usr/share/metainfo/$app.metainfo.xml"
expect "$gui_deb" -rw-r--r-- usr/share/mime/packages/dsp4620.xml
expect "$gui_deb" -rw-r--r-- "usr/share/icons/hicolor/scalable/apps/$app.svg"
expect "$gui_deb" -rw-r--r-- usr/share/icons/hicolor/scalable/mimetypes/application-x-dsp4620-mode.svg
for size in 16 22 24 32 48 64 128 256; do
    expect "$gui_deb" -rw-r--r-- "usr/share/icons/hicolor/${size}x$size/apps/$app.png"
done
expect "$gui_deb" -rw-r--r-- usr/share/man/man1/dsp4620.1.gz
expect "$gui_deb" -rw-r--r-- usr/share/doc/dsp4620/copyright
expect "$gui_deb" -rw-r--r-- usr/share/doc/dsp4620/changelog.gz
absent "$gui_deb" usr/bin/dsp4620-cli
absent "$gui_deb" usr/lib/udev/rules.d/60-dsp4620.rules

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -e "$cli_deb" "$work/DEBIAN"
for script in postinst postrm; do
    [ -x "$work/DEBIAN/$script" ] || fail "dsp4620-cli has no $script"
    grep -q 'udevadm control --reload-rules' "$work/DEBIAN/$script" ||
        fail "dsp4620-cli's $script does not reload udev"
done

# The programs as installed, run from an unpacked copy.
dpkg-deb -x "$cli_deb" "$work/root"
dpkg-deb -x "$gui_deb" "$work/root"
cli=$work/root/usr/bin/dsp4620-cli
"$cli" --help | grep -q '^commands:' || fail "the installed dsp4620-cli --help failed"
[ "$("$cli" --version)" = "dsp4620-cli $version" ] || fail "dsp4620-cli --version is not $version"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$work/root/usr/bin/dsp4620" --version) ||
    fail "the installed dsp4620 --version failed"
[ "$out" = "dsp4620 $version" ] || fail "dsp4620 --version printed '$out', not $version"
env -u DISPLAY QT_QPA_PLATFORM=xcb "$work/root/usr/bin/dsp4620" --help | grep -q -- '--emulate' ||
    fail "the installed dsp4620 --help failed"
echo "$cli_deb $gui_deb: checked"
