# Where an installed varena lives: a Debian game, packaged for /usr with the programs in games/,
# the shipped data in share/games/varena and the operators' configuration in /etc/varena. The
# executable finds its data and the configuration by their paths relative to its own folder, so
# an unpacked package works wherever it lies.
include(GNUInstallDirs)

set(VARENA_PACKAGE_PREFIX /usr)
set(VARENA_INSTALL_BINDIR games)
set(VARENA_INSTALL_DATADIR share/games/varena)
set(VARENA_INSTALL_CONFIGDIR /etc/varena)

file(RELATIVE_PATH VARENA_DATA_FROM_BINARY ${VARENA_PACKAGE_PREFIX}/${VARENA_INSTALL_BINDIR}
     ${VARENA_PACKAGE_PREFIX}/${VARENA_INSTALL_DATADIR})
file(RELATIVE_PATH VARENA_CONFIG_FROM_BINARY ${VARENA_PACKAGE_PREFIX}/${VARENA_INSTALL_BINDIR}
     ${VARENA_INSTALL_CONFIGDIR})
