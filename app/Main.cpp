// Entry point of the desktop application.
#include <cstdio>

int main() {
    std::puts("Orrinvale 1.2.0");
    return 0;
}
