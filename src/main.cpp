/*
 * Hands the arguments to VelmoraApp::exec and returns its result as exit code.
 */
#include "app/velmora_app.h"

int main(int argc, char *argv[]) { return VelmoraApp::exec(argc, argv); }
