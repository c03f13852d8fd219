// One fault a run, chosen by the argument, in a program that would otherwise end well: the
// sanitizer build must fail each run, or a sanitizer report could pass unseen.

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int* volatile kept = nullptr;

}  // namespace

int main(int argc, char** argv) {
    const char* fault = argc > 1 ? argv[1] : "";
    if (std::strcmp(fault, "heap-use-after-free") == 0) {
        int* p = new int[4]{1, 2, 3, 4};
        delete[] p;
        kept = p;
        std::printf("%d\n", kept[1]);
    } else if (std::strcmp(fault, "leak") == 0) {
        for (int i = 0; i < 100; ++i) kept = new int[4]{1, 2, 3, i};  // all but the last lost
    } else if (std::strcmp(fault, "signed-overflow") == 0) {
        volatile int big = 0x7fffffff;
        std::printf("%d\n", big + argc);
    } else {
        return 2;
    }
    return 0;
}
