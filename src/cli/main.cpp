#include <cstdio>

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    std::fputs("trovell-cli: no command\n", stderr);
    return 2;
}
