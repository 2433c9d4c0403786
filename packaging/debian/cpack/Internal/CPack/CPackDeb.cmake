# CPack's own Debian settings, less the maintainer scripts that it writes for
# every library under /usr/lib to call ldconfig: the library package runs
# ldconfig through its trigger (triggers) instead, as Debian's policy asks.
# cpack reads this file in place of its own through CPACK_MODULE_PATH.
include(${CMAKE_ROOT}/Modules/Internal/CPack/CPackDeb.cmake)
set(GEN_CPACK_DEBIAN_GENERATE_POSTINST 0)
set(GEN_CPACK_DEBIAN_GENERATE_POSTRM 0)
