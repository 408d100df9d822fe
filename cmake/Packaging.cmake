# The Debian package (CPack's DEB generator); scripts/package.sh builds it.
