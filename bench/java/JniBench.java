// SPDX-License-Identifier: Apache-2.0
import com.brelk.plumatorine.MainActivity;

/**
 * Times getCPUFeatures() through the JVM side by side with a native method
 * that returns the same bytes through NewStringUTF: warm-up, then rounds of
 * each in turn; prints the best round of each.
 */
public class JniBench {
    static {
        System.loadLibrary("pluma_bench_baseline");
    }

    static native void keep(String s);

    static native String same();

    public static void main(String[] args) {
        MainActivity activity = new MainActivity();
        keep(activity.getCPUFeatures());
        if (!same().equals(activity.getCPUFeatures())) {
            throw new IllegalStateException("the baseline's bytes differ");
        }
        int sink = 0;
        for (int i = 0; i < 200_000; i++) {
            sink += activity.getCPUFeatures().length() + same().length();
        }
        final int calls = 1_000_000;
        double bestReport = Double.MAX_VALUE;
        double bestSame = Double.MAX_VALUE;
        for (int round = 0; round < 5; round++) {
            long start = System.nanoTime();
            for (int i = 0; i < calls; i++) {
                sink += activity.getCPUFeatures().length();
            }
            bestReport = Math.min(bestReport, (System.nanoTime() - start) / (double) calls);
            start = System.nanoTime();
            for (int i = 0; i < calls; i++) {
                sink += same().length();
            }
            bestSame = Math.min(bestSame, (System.nanoTime() - start) / (double) calls);
        }
        System.out.printf("jni_getCPUFeatures_ns %.1f%n", bestReport);
        System.out.printf("jni_same_bytes_ns %.1f%n", bestSame);
        System.out.printf("report_bytes %d%n", same().length());
        if (sink == 42) {
            System.out.println();
        }
    }
}
