# cmake -DQEL=... -DGAME=... -DOUT=... -P ContactSheet.cmake
# Draws the contact sheet of a built game; the listing that qel prints is
# kept out of the build's output, and its errors shown when it fails.
execute_process(COMMAND "${QEL}" sheet "${GAME}" "${OUT}" OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qel sheet ${GAME} ${OUT} failed: ${errors}")
endif()
