# Windows only (not tried here): after install, windeployqt copies the Qt DLLs, plugins, the
# QtWebEngine process and its resources beside velmora.exe, so the installer (CPack WiX) is
# self-contained. The web-view module is passed too: it links Qt WebEngine, which velmora.exe does not.
find_program(WINDEPLOYQT_EXECUTABLE windeployqt HINTS "${QT6_INSTALL_PREFIX}/bin" "${Qt6_DIR}/../../../bin")
if(NOT WINDEPLOYQT_EXECUTABLE)
  message(WARNING "windeployqt not found: the installed tree will lack the Qt DLLs")
  return()
endif()
install(CODE "
  message(STATUS \"windeployqt: velmora.exe and velmora_web.dll\")
  execute_process(
    COMMAND \"${WINDEPLOYQT_EXECUTABLE}\" --release --no-translations --no-system-d3d-compiler --no-opengl-sw
            --dir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
            \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmora.exe\"
            \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmora_web.dll\"
    RESULT_VARIABLE deploy_result)
  if(NOT deploy_result EQUAL 0)
    message(FATAL_ERROR \"windeployqt failed: \${deploy_result}\")
  endif()
")
# The MSVC runtime, for machines without the Visual C++ redistributable.
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
include(InstallRequiredSystemLibraries)
