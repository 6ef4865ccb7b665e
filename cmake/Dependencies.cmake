# Every dependency is a Debian package; tools/install-deps.sh installs them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The tests that open a real window read what it shows from the X server.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# The data compiler encodes the sounds it renders from recipes.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# The scripting API's web requests.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# The data compiler only: art sources rendered per scale, fonts rasterised.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(nlohmann_json 3 REQUIRED)
find_package(box2d REQUIRED)
find_package(Threads REQUIRED)
