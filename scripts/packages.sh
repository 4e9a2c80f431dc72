# The Debian packages each command needs (sourced by scripts/run and scripts/test).
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev libjpeg-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick xfonts-base xauth)
# Packages of the slow suites (Windows build under Wine, web build in Chromium,
# fuzzing, ThreadSanitizer); ./scripts/test --quick does without them.
SLOW_TEST_PACKAGES=()
