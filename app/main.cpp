#include "app/entrypoint.h"

int main(int argc, char *argv[])
{
    return runQuarrow(argc, argv);
}
