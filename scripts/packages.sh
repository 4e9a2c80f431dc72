# The Debian packages each command needs (sourced by scripts/run and scripts/test).
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev libjpeg-dev)
# openbox and wmctrl: the window manager of the Xvfb and Wine tests that maximise the window.
TEST_PACKAGES=(python3 libgtest-dev libgmock-dev libbenchmark-dev libstb-dev xvfb xdotool x11-utils imagemagick xfonts-base xauth
               openbox wmctrl)
# Packages of the slow suites (Windows build under Wine, web build in Chromium,
# fuzzing, ThreadSanitizer); ./scripts/test --quick does without them.
SLOW_TEST_PACKAGES=()
# The Windows build (scripts/build-windows): MinGW-w64 with the posix thread
# model, and stb_image, which decodes its pictures.
WINDOWS_BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libstb-dev)
# Its tests run the program under Wine on Xvfb, whose OpenGL Wine's Direct3D uses.
SLOW_TEST_PACKAGES+=("${WINDOWS_BUILD_PACKAGES[@]}" wine64 wine libwine libgl1 libglx-mesa0 libgl1-mesa-dri)
# Fuzzing: Debian clang with its sanitizer and libFuzzer runtimes.
SLOW_TEST_PACKAGES+=(clang libclang-rt-dev)
# The browser build (scripts/web) and its tests in headless Chromium.
WEB_PACKAGES=(build-essential cmake pkg-config emscripten libstb-dev)
SLOW_TEST_PACKAGES+=("${WEB_PACKAGES[@]}" chromium chromium-driver python3-selenium python3-pil)
# npm, which fetches axe-core for the page's accessibility test; only where
# no npm is there (a Node.js from elsewhere brings its own, and conflicts
# with Debian's package).
NPM_PACKAGES=(npm)
# The runs' tables read by a real spreadsheet: LibreOffice Calc headless and
# the library that reads its xlsx files back.
SLOW_TEST_PACKAGES+=(libreoffice-calc-nogui python3-openpyxl)
# The renderer benchmark's OpenGL peer (Mesa's llvmpipe through EGL surfaceless).
BENCH_PACKAGES=(python3 libbenchmark-dev libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri)
# The source formatter (scripts/check-format).
FORMAT_PACKAGES=(clang-format-14)
# The Debian package (scripts/package-deb) and the checks it meets: the
# hardening flags, the libraries' dependencies and the control file from
# dpkg-dev, the picture generator's libraries for the icons, lintian,
# desktop-file-validate and appstreamcli.
DEB_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev libjpeg-dev dpkg-dev
              libcairo2-dev libpango1.0-dev libfreetype-dev libimagequant-dev fonts-liberation2
              lintian desktop-file-utils appstream man-db)
# Its test installs the package and starts it as a throwaway user on Xvfb
# (useradd and runuser come with every Debian).
SLOW_TEST_PACKAGES+=("${DEB_PACKAGES[@]}" xvfb xdotool imagemagick)
