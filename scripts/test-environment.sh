# The environment the tests run in (sourced by test.sh and stress-tests.sh): screens off screen,
# and the sanitizers ending a test at its first report, leaks included. Only other projects'
# leaks are suppressed, each with its reason, in scripts/lsan.supp.
# Freed memory is filled whole (ASan's default leaves it as it was): a read of it from code built
# without the sanitizer, such as Qt's own, then meets garbage and fails every time instead of
# finding the old value by luck.
# The tests carry the three sanitizer options themselves too (tests/CMakeLists.txt reads the
# lines below when the build is configured), so a plain `ctest` in the build tree runs with them:
# keep each an `export NAME="value"` on one line.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1:max_free_fill_size=2147483647"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
