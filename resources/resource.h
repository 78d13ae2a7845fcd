/*
 * Every resource and command id, shared by quillorn.rc and the code.
 *
 *   256, 257, 258      strings; 256 is also the menu
 *   272 .. 295         strings of Undo and the Manage workspaces dialog
 *   296 .. 335         the plug-in window's report of its last step
 *   336 .. 359         strings of Redo
 *   360 .. 399         strings of the rename dialog and the Manage dialog's
 *                      rows, Undo button and empty-list hint
 *   400 .. 419         the setups the Manage dialog shows and deletes, and
 *                      Undo, Redo and reports of a setup's deletion
 *   420 .. 439         a save refused so as to keep an arrangement, and the
 *                      arrangement of no known setup
 *   440 .. 459         where a setup's name says a monitor stands: 440 at
 *                      its place, 441 .. 444 on the left, on the right,
 *                      above, below, 445 .. 448 the same with its place
 *   460 .. 467         names longer than a save takes
 *   470 .. 499         File > Update workspace's captions, and locked
 *                      workspaces: the Manage dialog's mark and status, the
 *                      reports of a lock, an unlock and a change refused,
 *                      and Undo and Redo of a lock or an unlock
 *   500 .. 579         the reports of steps that had none, and the Last
 *                      steps dialog's text
 *   580 .. 599         gather: the Manage dialog's Undo and Redo buttons,
 *                      the rename dialog's hints as typed, write failures
 *   600 .. 619         the Manage dialog's picture: window names, its text
 *   620 .. 679         export and import: refusals, the import dialog's
 *                      rows, Undo, Redo and reports of an import
 *   4096, 4097         the name dialog and its edit control
 *   4112 .. 4127       the Manage workspaces dialog and its controls; 4121
 *                      and on for the controls added to it later (4122,
 *                      4123: Delete setup and the selected row's setups;
 *                      4124: the Locked check box)
 *   4128 .. 4143       the rename dialog and its controls
 *   4144 .. 4151       the Manage dialog's picture, setup choice and view
 *   4152 .. 4159       the Manage dialog's Export and Import buttons
 *   4160 .. 4175       the import dialog and its controls
 *   4176 .. 4183       the Last steps dialog and its controls
 *   0x8000 .. 0x8FFF   Workspace submenu items, one id per workspace
 *   0x9000 .. 0x9FFF   List submenu items: 0x9000 + filter entry index
 *   0xA000 and up      the fixed commands of the menu bar
 *
 * The two ranges hold 4,096 ids each; items beyond that are not listed, so
 * no item can ever carry another range's id. The fixed commands take their
 * ids from 0xA000 up, past both ranges, so no workspace or listed window
 * can ever carry one: 0xA000 to 0xA04F for the File menu, 0xA050 and on
 * for Options.
 *   0xA052             Options > Follow monitor changes
 *   0xA017             File > Update workspace
 *   0xA018             File > Import workspaces, after Update
 *   0xA019             File > Last steps, the File menu's last item
 */
#ifndef QUILLORN_RESOURCE_H
#define QUILLORN_RESOURCE_H

#define IDS_NAME 256
#define IDS_INFORMATION 257
#define IDS_DEFAULT_WORKSPACE 258

#define IDS_UNDO 272
#define IDS_UNDO_DELETE 273
#define IDS_UNDO_SAVE 274
#define IDS_UNDO_RENAME 275
#define IDS_UNDO_MOVE 276
#define IDS_NAME_TAKEN 277
#define IDS_NOT_CHANGED 278
#define IDS_FILE_UNICODE 279
#define IDS_FILE_LOCKED 280
#define IDS_FILE_TOO_LARGE 281
#define IDS_FILE_UNREADABLE 282
#define IDS_UNDO_REFUSED 283
#define IDS_NAME_SHARED 285
#define IDS_FILE_UNCLEAR 286

#define IDS_REPORT_TITLE 296
#define IDS_REPORT_CUT 297
#define IDS_REPORT_SAVED 298
#define IDS_REPORT_SAVED_ONE 299
#define IDS_REPORT_RESTORED 300
#define IDS_REPORT_AUTO_LOADED 301
#define IDS_REPORT_AUTO_MISSING 302
#define IDS_REPORT_GATHERED 303
#define IDS_REPORT_NOTHING_GATHERED 304
#define IDS_REPORT_DELETED 305
#define IDS_REPORT_NOT_DELETED_SHARED 306
#define IDS_REPORT_RENAMED 307
#define IDS_REPORT_MOVED_UP 308
#define IDS_REPORT_MOVED_DOWN 309
#define IDS_REPORT_UNDONE_DELETE 310
#define IDS_REPORT_UNDONE_SAVE 311
#define IDS_REPORT_UNDONE_RENAME 312
#define IDS_REPORT_UNDONE_MOVE 313
#define IDS_REPORT_UNDO_DROPPED 314
#define IDS_REPORT_UNDO_GONE 315
#define IDS_REPORT_SAVE_FAILED 316
#define IDS_REPORT_DELETE_FAILED 317
#define IDS_REPORT_RENAME_FAILED 318
#define IDS_REPORT_MOVE_FAILED 319
#define IDS_REPORT_UNDO_FAILED 320
#define IDS_REASON_READ_ONLY 321
#define IDS_REASON_SYSTEM 322
#define IDS_REASON_UNKNOWN 323
#define IDS_REPORT_REDONE_DELETE 324
#define IDS_REPORT_REDONE_SAVE 325
#define IDS_REPORT_REDONE_RENAME 326
#define IDS_REPORT_REDONE_MOVE 327
#define IDS_REPORT_REDO_DROPPED 328
#define IDS_REPORT_REDO_GONE 329
#define IDS_REPORT_REDO_FAILED 330
#define IDS_REDO 336
#define IDS_REDO_DELETE 337
#define IDS_REDO_SAVE 338
#define IDS_REDO_RENAME 339
#define IDS_REDO_MOVE 340
#define IDS_RENAME_PROMPT 360
#define IDS_RENAME_EMPTY 361
#define IDS_RENAME_CHARACTER 362
#define IDS_RENAME_CONTROL 363
#define IDS_MANAGE_MARK 364
#define IDS_MANAGE_KEY_CHANGES 365
#define IDS_MANAGE_KEY_COMING 366
#define IDS_MANAGE_KEY_ENDS 367
#define IDS_MANAGE_EMPTY 368
#define IDS_MANAGE_SETUPS 400
#define IDS_SETUP_MONITOR 401
#define IDS_SETUP_AND 402
#define IDS_SETUP_THEN 403
#define IDS_SETUP_LATEST 404
#define IDS_UNDO_DELETE_SETUP 405
#define IDS_REDO_DELETE_SETUP 406
#define IDS_REPORT_SETUP_DELETED 407
#define IDS_REPORT_UNDONE_DELETE_SETUP 408
#define IDS_REPORT_REDONE_DELETE_SETUP 409
#define IDS_REPORT_DELETE_SETUP_FAILED 410
#define IDS_REPORT_SAVE_NO_ROOM 420
#define IDS_SETUP_UNKNOWN 421
#define IDS_SETUP_AT 440
#define IDS_SETUP_LEFT 441
#define IDS_SETUP_RIGHT 442
#define IDS_SETUP_ABOVE 443
#define IDS_SETUP_BELOW 444
#define IDS_SETUP_LEFT_AT 445
#define IDS_SETUP_RIGHT_AT 446
#define IDS_SETUP_ABOVE_AT 447
#define IDS_SETUP_BELOW_AT 448
#define IDS_RENAME_TOO_LONG 460
#define IDS_UPDATE_NONE 470
#define IDS_UPDATE_CAPTION 471
#define IDS_UPDATE_UNKNOWN 472
#define IDS_UPDATE_UNCHANGED 473
#define IDS_UPDATE_MOVED_ONE 474
#define IDS_UPDATE_MOVED 475
#define IDS_UPDATE_LOCKED 476
#define IDS_REPORT_LOCKED 477
#define IDS_LOCKED 478
#define IDS_MANAGE_LOCK_MARK 479
#define IDS_STEP_UNDO 580
#define IDS_STEP_REDO 581
#define IDS_STEP_NAME 582
#define IDS_STEP_DELETE 583
#define IDS_STEP_SAVE 584
#define IDS_STEP_RENAME 585
#define IDS_STEP_MOVE 586
#define IDS_STEP_DELETE_SETUP 587
#define IDS_STEP_LOCK 588
#define IDS_STEP_UNLOCK 589
#define IDS_RENAME_TYPED_SYMBOL 590
#define IDS_RENAME_TYPED_CODE_PAGE 591
#define IDS_WRITE_READ_ONLY 592
#define IDS_WRITE_IN_USE 593
#define IDS_WRITE_DENIED 594
#define IDS_STEP_IMPORT 595
#define IDS_REPORT_LOCK_SET 480
#define IDS_REPORT_LOCK_CLEARED 481
#define IDS_REPORT_LOCK_FAILED 482
#define IDS_REPORT_UNLOCK_FAILED 483
#define IDS_UNDO_LOCK 484
#define IDS_UNDO_UNLOCK 485
#define IDS_REDO_LOCK 486
#define IDS_REDO_UNLOCK 487
#define IDS_REPORT_UNDONE_LOCK 488
#define IDS_REPORT_UNDONE_UNLOCK 489
#define IDS_REPORT_REDONE_LOCK 490
#define IDS_REPORT_REDONE_UNLOCK 491
#define IDS_REPORT_SAVED_OVER 500
#define IDS_REPORT_SAVED_OVER_ONE 501
#define IDS_REPORT_RENAMED_FROM 502
#define IDS_REPORT_KEPT_FOR 503
#define IDS_REPORT_RESTORED_MAPPED 504
#define IDS_REPORT_RESTORED_FOLLOWED 505
#define IDS_REPORT_AUTO_BUSY 506
#define IDS_REPORT_GATHERED_ONE 507
#define IDS_REPORT_RESCUED 508
#define IDS_REPORT_RESCUED_ONE 509
#define IDS_REPORT_NOTHING_TO_UNDO 510
#define IDS_REPORT_NOTHING_TO_REDO 511
#define IDS_REPORT_RESET 512
#define IDS_REPORT_NOT_RESET 513
#define IDS_REPORT_OPENED 514
#define IDS_REPORT_OPENED_ONE 515
#define IDS_REPORT_NOTHING_OPENED 516
#define IDS_REPORT_CLOSED 517
#define IDS_REPORT_CLOSED_ONE 518
#define IDS_REPORT_NOTHING_CLOSED 519
#define IDS_LAST_STEPS_NONE 520
#define IDS_REPORT_NOT_RESTORED 521

#define IDS_PREVIEW_MAIN 600
#define IDS_PREVIEW_EXDLG 601
#define IDS_PREVIEW 602
#define IDS_PREVIEW_OF 603
#define IDS_IMPORT_UNREADABLE 620
#define IDS_IMPORT_TOO_LARGE 621
#define IDS_IMPORT_EMPTY 622
#define IDS_IMPORT_UNICODE 623
#define IDS_IMPORT_NOT_INI 624
#define IDS_IMPORT_UNCLEAR 625
#define IDS_IMPORT_NAME_LONG 626
#define IDS_IMPORT_NAME_CONTROL 627
#define IDS_IMPORT_FROM 628
#define IDS_IMPORT_WINDOWS 629
#define IDS_IMPORT_NEW 630
#define IDS_IMPORT_REPLACE 631
#define IDS_IMPORT_KEEP 632
#define IDS_IMPORT_SKIP 633
#define IDS_IMPORT_LOCKED 634
#define IDS_IMPORT_NOTHING 635
#define IDS_IMPORT_FILTER 636
#define IDS_UNDO_IMPORT 637
#define IDS_REDO_IMPORT 638
#define IDS_UNDO_IMPORT_ONE 639
#define IDS_REDO_IMPORT_ONE 640
#define IDS_REPORT_IMPORTED 641
#define IDS_REPORT_IMPORTED_ONE 642
#define IDS_REPORT_UNDONE_IMPORT 643
#define IDS_REPORT_REDONE_IMPORT 644
#define IDS_REPORT_UNDONE_IMPORT_ONE 645
#define IDS_REPORT_REDONE_IMPORT_ONE 646
#define IDS_REPORT_IMPORT_FAILED 647
#define IDS_REPORT_EXPORTED 648
#define IDS_REPORT_EXPORT_FAILED 649
#define IDS_EXPORTED 650
#define IDS_EXPORT_FAILED 651
#define IDS_IMPORT_FILE_REFUSED 652
#define IDS_SELECT_ONE 653

#define IDR_MAIN_MENU 256

#define IDD_NAME 4096
#define IDC_NAME_EDIT 4097

#define IDD_MANAGE 4112
#define IDC_MANAGE_LIST 4113
#define IDC_MANAGE_RENAME 4114
#define IDC_MANAGE_UP 4115
#define IDC_MANAGE_DOWN 4116
#define IDC_MANAGE_DELETE 4117
#define IDC_MANAGE_STATUS 4118
#define IDC_MANAGE_LABEL 4119
#define IDC_MANAGE_NOTE 4120
#define IDC_MANAGE_UNDO 4121
#define IDC_MANAGE_DELETE_SETUP 4122
#define IDC_MANAGE_SETUPS 4123
#define IDC_MANAGE_LOCKED 4124
#define IDC_MANAGE_REDO 4125
#define IDC_MANAGE_PREVIEW 4144
#define IDC_MANAGE_SETUP_LABEL 4145
#define IDC_MANAGE_SETUP_CHOICE 4146
#define IDC_MANAGE_WHERE 4147

#define IDC_MANAGE_EXPORT 4152
#define IDC_MANAGE_IMPORT 4153

#define IDD_IMPORT 4160
#define IDC_IMPORT_FROM 4161
#define IDC_IMPORT_LIST 4162
#define IDC_IMPORT_SETUPS 4163
#define IDC_IMPORT_PICTURE 4164
#define IDC_IMPORT_TAKEN 4165
#define IDC_IMPORT_REPLACE 4166
#define IDC_IMPORT_KEEP 4167
#define IDC_IMPORT_SKIP 4168
#define IDC_IMPORT_STATUS 4169

#define IDD_RENAME 4128
#define IDC_RENAME_PROMPT 4129
#define IDC_RENAME_EDIT 4130
#define IDC_RENAME_STATUS 4131

#define IDD_LAST_STEPS 4176
#define IDC_LAST_STEPS_TEXT 4177

#define IDM_WORKSPACE_FIRST 0x8000
#define IDM_WORKSPACE_LIMIT 0x9000
#define IDM_WINDOW_FIRST 0x9000
#define IDM_WINDOW_LIMIT 0xA000

#define IDM_SAVE_WORKSPACE 0xA000
#define IDM_CLOSE_ALL 0xA010
#define IDM_OPEN_ALL 0xA011
#define IDM_RESET_POSITION 0xA012
#define IDM_GATHER_WINDOWS 0xA013
#define IDM_UNDO 0xA014
#define IDM_MANAGE_WORKSPACES 0xA015
#define IDM_REDO 0xA016
#define IDM_UPDATE_WORKSPACE 0xA017
#define IDM_IMPORT_WORKSPACES 0xA018
#define IDM_LAST_STEPS 0xA019
#define IDM_AUTO_LOAD 0xA050
#define IDM_KEEP_ON_SCREEN 0xA051
#define IDM_FOLLOW_MONITORS 0xA052

#endif
