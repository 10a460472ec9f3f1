#!/usr/bin/env bash
# A program folder whose name GBK cannot hold (Hangul here) could not hold the
# data files either: the start says so in Chinese, ends at OK with exit code
# 0, and makes no inc folder.
source "$(dirname "$0")/../lib.sh"

RUN_DIR=$WORK/run_한국
INC=$RUN_DIR/inc

fresh_run_folder

step "the start explains and ends"
start_program
expect_eq "the box" 程序所在文件夹的名称含有无法处理的字符，请把程序移到其他文件夹后再运行。 "$(drv message-box 提示)"
drv answer 提示 OK
expect_exit 0 10
expect_no_file "$INC"
