# The window toolkit: Dear ImGui (its SDL2 and OpenGL3 backends come prebuilt inside
# libimgui.a), SDL2 and OpenGL, found once for every folder that draws.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET GLOBAL gl)
