// The program: wired up with the app shell as it lands.
int main() { return 0; }
