// The pl44 program: builds the real platform and runs Pelicrate on it.
int main() { return 0; }
