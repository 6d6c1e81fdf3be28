# Imported targets for every Debian library the code links.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS regex filesystem system)

pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0)
# FFmpeg: the code uses its headers and loads its libraries on first use (platform/ffmpeg); only
# tests that call it themselves link it.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libavfilter libswresample libswscale)
pkg_check_modules(AMRNB REQUIRED IMPORTED_TARGET opencore-amrnb)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)

if(TVC_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TVC_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
