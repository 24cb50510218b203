// Keeps the platform library non-empty while its folder has no sources yet.
namespace platform {
int linkAnchor = 0;
}
