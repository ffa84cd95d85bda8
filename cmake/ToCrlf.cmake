# Copies a text file with Windows line ends (CR LF); lines that already end in
# CR LF stay as they are.
#   cmake -DINPUT=<file> -DOUTPUT=<file> -P ToCrlf.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
