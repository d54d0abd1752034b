// SPDX-License-Identifier: Apache-2.0
package com.brelk.plumatorine;

/**
 * Desktop stand-in for the app's activity: loads the native library and
 * prints the report it gives for this machine's processor.
 */
public class MainActivity {
    static {
        System.loadLibrary("plumatorinetest");
    }

    /** The processor report of libplumatorinetest.so. */
    public native String getCPUFeatures();

    public static void main(String[] args) {
        System.out.println(new MainActivity().getCPUFeatures());
    }
}
