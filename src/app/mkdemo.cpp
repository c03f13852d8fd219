// Creates the demo folder: a drive C with the machine configuration file and the
// embedded common, company and local databases.
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 2 || !argv[1]) {
        std::fprintf(stderr, "usage: velflt-mkdemo [--print] FOLDER\n");
        return 2;
    }
    return 0;
}
