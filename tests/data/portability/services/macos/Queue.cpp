// Names the calling thread through macOS's one-argument form of pthread_setname_np.
void name() { ::pthread_setname_np("scan"); }
