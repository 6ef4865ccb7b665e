// Linked with one library's whole archive and only its declared links: it
// builds only when the library calls nothing outside them.
int main() { return 0; }
