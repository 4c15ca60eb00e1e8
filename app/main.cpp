// The application entry: the one client, the one store and the one window (shell/AppStart).
#include "shell/AppStart.h"

int main(int argc, char** argv) {
    return kestrin::runApplication(argc, argv);
}
