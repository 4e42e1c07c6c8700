#!/usr/bin/env bash
# Makes the Debian package (scripts/package.sh, from the Release build in build/ that
# scripts/test.sh made), installs it as an installer would, runs the installed programs
# without a display in an empty home, and removes the package again. Needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
apt() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 "$@"; }

deb=$(scripts/package.sh | tail -n 1)
echo "check_package: installing $deb" >&2
apt install -y -qq "./$deb" >/dev/null

tmp=$(mktemp -d)
cleanup() {
    rm -rf "$tmp"
    if dpkg-query -W -f='${Status}' zat-tools 2>/dev/null | grep -q "install ok installed"; then
        apt remove -y -qq zat-tools >/dev/null || true
    fi
}
trap cleanup EXIT
home="$tmp/home"
work="$tmp/work"
mkdir -p "$home" "$work"
# As a user starts them: from the menu or a shell, no display, a home of their own.
run() { (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$home" "$@"); }

for p in zat_configurator zat_loader zatcfg zatload zat_device_sim; do
    [ "$(command -v "$p")" = "/usr/bin/$p" ] || { echo "check_package: $p not on PATH" >&2; exit 1; }
    [ -f "/usr/share/man/man1/$p.1.gz" ] || { echo "check_package: no manual page for $p" >&2; exit 1; }
    version=$(run "$p" --version)
    [[ "$version" == "$p "* ]] || { echo "check_package: $p --version" >&2; exit 1; }
done
# The pages quote window texts: Russian, not "?".
gzip -dc /usr/share/man/man1/zatload.1.gz | grep -q 'Открыть и отправить файл' \
    || { echo "check_package: zatload's manual page lost its Russian texts" >&2; exit 1; }
[ -f /usr/share/doc/zat-tools/changelog.gz ] || { echo "check_package: no changelog" >&2; exit 1; }
for d in zat-configurator zat-loader; do
    desktop-file-validate "/usr/share/applications/$d.desktop"
done

run zatcfg factory -o "$work/factory.php"
# (Output is taken whole first: grep -q would end the pipe early.)
dump=$(run zatcfg dump "$work/factory.php")
grep -q '^Text_short1=ZONA1$' <<<"$dump" \
    || { echo "check_package: zatcfg dump of the factory file" >&2; exit 1; }
help=$(run zat_configurator --help)
grep -q -- '--yes' <<<"$help" || { echo "check_package: zat_configurator --help" >&2; exit 1; }
[ -z "$(ls -A "$home")" ] || { echo "check_package: --help wrote into the home folder" >&2; exit 1; }

# A first start in an empty home writes the caption file into the per-user folder and
# says so in a box, which nobody closes here; the second start then runs without a box.
status=0
run timeout 20 env QT_QPA_PLATFORM=offscreen zat_configurator --yes --quit-when-shown \
    2>/dev/null || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 124 ] || { echo "check_package: first start" >&2; exit 1; }
run timeout 20 env QT_QPA_PLATFORM=offscreen zat_configurator --yes --quit-when-shown 2>/dev/null
run timeout 20 env QT_QPA_PLATFORM=offscreen zat_loader --screenshot "$work/loader.png" 2>/dev/null
for f in e_c_2i0.txt u_l_config.txt; do
    [ -s "$home/.config/zat-tools/$f" ] || { echo "check_package: $f not written" >&2; exit 1; }
done
[ -s "$work/loader.png" ] || { echo "check_package: the loader showed no window" >&2; exit 1; }

apt remove -y -qq zat-tools >/dev/null
for p in zat_configurator zat_loader zatcfg zatload zat_device_sim; do
    [ ! -e "/usr/bin/$p" ] || { echo "check_package: /usr/bin/$p left behind" >&2; exit 1; }
done
[ ! -e /usr/share/doc/zat-tools ] || { echo "check_package: docs left behind" >&2; exit 1; }
echo "check_package: $deb installs, runs and removes cleanly" >&2
